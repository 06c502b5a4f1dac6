// SPDX-License-Identifier: MIT
#include "components/odlist.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyledItemDelegate>

// Draws list items through a canvas that borrows Qt's painter for one item at a time. Qt calls the
// delegate's paint, which translates the style flags and passes them to PaintItem; that binds the
// canvas, runs DrawItem and unbinds it again. DrawItem fills the background and picks the text
// colour before InheritedDrawItem hands over to the callback or writes the text. The canvas is
// shared between items, so colours set for one are still there for the next.
void TCanvas::FillRect(const QRect& rect)
{
    if (painter_)
        painter_->fillRect(rect, BrushColor);
}

void TCanvas::TextOut(int X, int Y, const QString& Text)
{
    if (!painter_)
        return;
    const QFontMetrics metrics(Font, painter_->device());
    if (!BrushClear)
        painter_->fillRect(QRect(X, Y, metrics.horizontalAdvance(Text), metrics.height()), BrushColor);
    painter_->setFont(Font);
    painter_->setPen(FontColor);
    // drawText places the baseline, so the ascent is added to make Y the top edge: with Y 20 and
    // an ascent of 12 the baseline is 32.
    painter_->drawText(X, Y + metrics.ascent(), Text);
}

// Routes Qt's per-item painting into DrawItem, and gives every item the
// list's fixed height.
class TOwnerDrawListBox::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(TOwnerDrawListBox* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        TOwnerDrawState state;
        if (option.state & QStyle::State_Selected)
            state |= odSelected;
        if (option.state & QStyle::State_HasFocus)
            state |= odFocused;
        if (!(option.state & QStyle::State_Enabled))
            state |= odDisabled;
        list_->PaintItem(painter, index.row(), option.rect, state);
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return QSize(0, list_->ItemHeight());
    }

private:
    TOwnerDrawListBox* list_;
};

TOwnerDrawListBox::TOwnerDrawListBox(QWidget* parent)
    : QListWidget(parent), selectColor_(QColor::fromRgb(clNavy))
{
    setItemDelegate(new Delegate(this));
    // Lets the view measure one item and reuse the size, which holds because sizeHint gives the
    // same height for every row.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void TOwnerDrawListBox::setSelectColor(const QColor& color)
{
    selectColor_ = color;
    viewport()->update();
}

QColor TOwnerDrawListBox::Color() const
{
    // setColor writes the colour to all palette groups, so reading the Active one gives it back
    // even while the window is inactive.
    return palette().color(QPalette::Active, QPalette::Base);
}

void TOwnerDrawListBox::setColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

QColor TOwnerDrawListBox::FontColor() const
{
    return palette().color(QPalette::Active, QPalette::Text);
}

void TOwnerDrawListBox::setFontColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Text, color);
    setPalette(p);
}

void TOwnerDrawListBox::setItemHeight(int height)
{
    itemHeight_ = height;
    // Rows get their height from sizeHint during layout, so a new height shows only once the items
    // are laid out again.
    scheduleDelayedItemsLayout();
}

void TOwnerDrawListBox::paintEvent(QPaintEvent* event)
{
    // Each paint starts from the list's own font colour; within a paint the
    // colour carries from item to item, which is why DrawItem puts it back.
    canvas_.FontColor = FontColor();
    QListWidget::paintEvent(event);
}

void TOwnerDrawListBox::PaintItem(QPainter* painter, int Index, const QRect& Rect, TOwnerDrawState State)
{
    // Keeps the pen and font that TextOut sets on the painter from leaking into Qt's later
    // painting.
    painter->save();
    canvas_.painter_ = painter;
    canvas_.Font = font();
    DrawItem(Index, Rect, State);
    canvas_.painter_ = nullptr;
    painter->restore();
}

void TOwnerDrawListBox::DrawItem(int Index, const QRect& Rect, TOwnerDrawState State)
{
    const bool selected = State.testFlag(odSelected);
    canvas_.BrushColor = selected ? selectColor_ : Color();
    canvas_.BrushClear = false;
    canvas_.FillRect(Rect);
    canvas_.BrushClear = true;

    const QColor fontColor = canvas_.FontColor;
    if (selected)
        canvas_.FontColor = QColor(Qt::white);
    InheritedDrawItem(Index, Rect, State);
    canvas_.FontColor = fontColor;
}

void TOwnerDrawListBox::InheritedDrawItem(int Index, const QRect& Rect, TOwnerDrawState State)
{
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    if (const QListWidgetItem* it = item(Index))
        canvas_.TextOut(Rect.left() + 2, Rect.top(), it->text());
}
