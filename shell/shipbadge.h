// SPDX-License-Identifier: MIT
// TShipBadge: a small outline of a player's ship in the ship's own colour,
// set beside that player's title on the score panel so that the players can
// tell whose numbers are whose.
//
// Ownership: a child widget of its panel; it keeps its own copy of the
// outline and refers to nothing.
#pragma once

#include <QColor>
#include <QPolygon>
#include <QWidget>

class QGroupBox;

class TShipBadge : public QWidget {
    Q_OBJECT
public:
    explicit TShipBadge(QWidget* parent = nullptr);

    // Outline: the ship's corners as the sprite has them (relative to its
    // centre, pointing up), drawn closed and scaled to fit the badge.
    void SetShip(const QPolygon& Outline, const QColor& Color);
    const QPolygon& Outline() const { return outline_; }
    QColor Color() const { return color_; }

    // Places the badge just right of the group box's title, within its top edge.
    void PlaceBesideTitle(QGroupBox* Group);
    // Whether a badge fits beside Title within the box (in its font now).
    static bool FitsBesideTitle(const QGroupBox* Group, const QString& Title);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPolygon outline_;
    QColor color_;
};
