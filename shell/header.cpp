// SPDX-License-Identifier: MIT
#include "shell/header.h"

#include <QStandardItemModel>

// Titles live in a private model and widths in widths_, so a form can set either first: both
// setters end in applyWidths, which fits the stored widths to the sections that exist by then.
THeader::THeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), model_(new QStandardItemModel(this))
{
    setModel(model_);
    setSectionsClickable(false);
    setSectionsMovable(false);
    setHighlightSections(false);
    setStretchLastSection(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setSectionResizeMode(QHeaderView::Fixed);
}

QStringList THeader::Sections() const
{
    QStringList titles;
    for (int i = 0; i < model_->columnCount(); ++i)
        titles << model_->headerData(i, Qt::Horizontal).toString();
    return titles;
}

void THeader::setSections(const QStringList& titles)
{
    model_->setColumnCount(int(titles.size()));
    model_->setHorizontalHeaderLabels(titles);
    setSectionResizeMode(QHeaderView::Fixed);
    applyWidths();
}

// Read from the sections themselves, not from widths_, so widths stored before there are titles do
// not show here yet.
QStringList THeader::SectionWidths() const
{
    QStringList widths;
    for (int i = 0; i < count(); ++i)
        widths << QString::number(sectionSize(i));
    return widths;
}

void THeader::setSectionWidths(const QStringList& widths)
{
    widths_ = widths;
    applyWidths();
}

void THeader::applyWidths()
{
    // Titles and widths may arrive in either order from a form.
    for (int i = 0; i < count() && i < widths_.size(); ++i) {
        // Text that is no whole number, or is negative, leaves its section alone: "40", "x" on
        // three sections sizes only the first.
        bool ok = false;
        const int w = widths_[i].toInt(&ok);
        if (ok && w >= 0)
            resizeSection(i, w);
    }
}
