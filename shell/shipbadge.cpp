// SPDX-License-Identifier: MIT
#include "shell/shipbadge.h"

#include <QGroupBox>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include <algorithm>

namespace {
constexpr int kSize = 16;
}

TShipBadge::TShipBadge(QWidget* parent) : QWidget(parent)
{
    setFixedSize(kSize, kSize);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TShipBadge::SetShip(const QPolygon& Outline, const QColor& Color)
{
    outline_ = Outline;
    color_ = Color;
    update();
}

namespace {
// Where a group box draws Title, and the badge's side beside it: as tall as
// the title, which grows with the panel.
QRect TitleRect(const QGroupBox* Group, const QString& Title, int* Side)
{
    QStyleOptionGroupBox option;
    option.initFrom(Group);
    option.text = Title;
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = Group->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect label = Group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, Group);
    *Side = std::max(kSize, label.height() + 2);
    return label;
}
} // namespace

bool TShipBadge::FitsBesideTitle(const QGroupBox* Group, const QString& Title)
{
    int side = 0;
    const QRect label = TitleRect(Group, Title, &side);
    return label.right() + 4 + side <= Group->width();
}

void TShipBadge::PlaceBesideTitle(QGroupBox* Group)
{
    int side = 0;
    const QRect label = TitleRect(Group, Group->title(), &side);
    setParent(Group);
    setFixedSize(side, side);
    move(label.right() + 4, std::max(0, label.center().y() - side / 2));
    show();
}

void TShipBadge::paintEvent(QPaintEvent*)
{
    if (outline_.size() < 2)
        return;
    const QRect bounds = outline_.boundingRect();
    // Leaves a pixel free on each side: bounds of 28 by 20 give min(14/28, 14/20), or 0.5.
    const qreal scale =
        std::min(qreal(width() - 2) / std::max(1, bounds.width()), qreal(height() - 2) / std::max(1, bounds.height()));
    QPainter painter(this);
    // On the playfield's black and in crisp lines, as the ship is seen on
    // the board: the pale blue of player 1 is hard to see on the panel's grey.
    painter.fillRect(rect(), Qt::black);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(scale, scale);
    painter.translate(-QPointF(bounds.center()) - QPointF(0.5, 0.5));
    QPen pen(color_);
    // A cosmetic pen keeps its width whatever the scale.
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.drawPolygon(outline_);
}
