// SPDX-License-Identifier: MIT
// TOwnerDrawListBox: a list box whose lines the program draws, with a
// selection colour of its own.
//
// The list paints each item's background (SelectColor when selected, else the
// list's Color) and picks the text colour (white when selected, else the
// list's FontColor), then hands the item to OnDrawItem, which writes the text
// through Canvas(). Without a handler the item's text is written plainly.
//
// Ownership: the list owns its items (QListWidget) and its item delegate. The
// canvas is the list's own and is bound to a painter only while an item is
// being drawn; a handler must not keep it. OnDrawItem is a plain callback; the
// list does not own whatever the callback refers to, so whoever sets it clears
// it (or outlives the list).
#pragma once

#include <QColor>
#include <QFlags>
#include <QFont>
#include <QListWidget>
#include <QRect>

#include <functional>

class QPainter;

enum TOwnerDrawStateFlag {
    odSelected = 0x01,
    odDisabled = 0x04,
    odFocused = 0x10,
};
Q_DECLARE_FLAGS(TOwnerDrawState, TOwnerDrawStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TOwnerDrawState)

// The list's drawing surface for one item: a brush for fills, a font and its
// colour for text. It only refers to the painter it is bound to.
class TCanvas {
public:
    QColor BrushColor;
    bool BrushClear = false; // text written with a clear brush leaves the background alone
    QFont Font;
    QColor FontColor;

    void FillRect(const QRect& rect);
    // Writes Text with its top left corner at (X, Y) in the font colour.
    void TextOut(int X, int Y, const QString& Text);

    QPainter* Painter() const { return painter_; }

private:
    friend class TOwnerDrawListBox;
    QPainter* painter_ = nullptr;
};

class TOwnerDrawListBox : public QListWidget {
    Q_OBJECT
    Q_PROPERTY(QColor SelectColor READ SelectColor WRITE setSelectColor)
    Q_PROPERTY(QColor Color READ Color WRITE setColor)
    Q_PROPERTY(QColor FontColor READ FontColor WRITE setFontColor)
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE setItemHeight)

public:
    using TDrawItemEvent =
        std::function<void(TOwnerDrawListBox* Control, int Index, const QRect& Rect, TOwnerDrawState State)>;

    explicit TOwnerDrawListBox(QWidget* parent = nullptr);

    QColor SelectColor() const { return selectColor_; }
    void setSelectColor(const QColor& color);

    // The list's background (the palette's Base) and text colour (Text).
    QColor Color() const;
    void setColor(const QColor& color);
    QColor FontColor() const;
    void setFontColor(const QColor& color);

    int ItemHeight() const { return itemHeight_; }
    void setItemHeight(int height);

    // The canvas of the item being drawn; not bound outside DrawItem.
    TCanvas* Canvas() { return &canvas_; }

    // Called with the background painted and the text colour chosen.
    TDrawItemEvent OnDrawItem;

protected:
    // Draws one item: background, text colour, then the inherited drawing
    // (OnDrawItem, or the item's text), and the font colour put back.
    virtual void DrawItem(int Index, const QRect& Rect, TOwnerDrawState State);
    // What the plain list box does for an item: OnDrawItem when assigned,
    // else the item's text.
    void InheritedDrawItem(int Index, const QRect& Rect, TOwnerDrawState State);

    void paintEvent(QPaintEvent* event) override;

private:
    class Delegate;
    friend class Delegate;
    void PaintItem(QPainter* painter, int Index, const QRect& Rect, TOwnerDrawState State);

    QColor selectColor_;
    int itemHeight_ = 18;
    TCanvas canvas_;
};

// TColor clNavy ($00800000: blue 128, green 0, red 0).
inline constexpr QRgb clNavy = 0xFF000080;
