// SPDX-License-Identifier: MIT
// THeader: a row of column titles above a list, as the gallery shows it:
// fixed sections that the user can neither resize, move nor click.
//
// Ownership: the header owns the small model that carries its titles; it
// refers to nothing else.
#pragma once

#include <QHeaderView>
#include <QStringList>

class QStandardItemModel;

class THeader : public QHeaderView {
    Q_OBJECT
    // The section titles, left to right, and their widths in pixels (as
    // decimal text, one per section, so that a form can carry them).
    Q_PROPERTY(QStringList Sections READ Sections WRITE setSections)
    Q_PROPERTY(QStringList SectionWidths READ SectionWidths WRITE setSectionWidths)

public:
    explicit THeader(QWidget* parent = nullptr);

    QStringList Sections() const;
    void setSections(const QStringList& titles);

    QStringList SectionWidths() const;
    void setSectionWidths(const QStringList& widths);

private:
    void applyWidths();

    QStandardItemModel* model_;
    QStringList widths_;
};
