// SPDX-License-Identifier: MIT
// TWinGPaintBox: the control that shows a sprite field (spritefield.h) in a
// window: the frame-buffer plug-in, the palette, presenting and the mouse.
//
// Ownership
// - The paint box owns a field of its own and shows it unless told to show
//   another (ShowField), which it only refers to: a field that goes while
//   shown makes the box show its own again. The names of the field
//   (SpriteList, PhysicalWidth, the drawing operations, ...) are reachable
//   here and act on the field shown.
// - It owns what the surface acquires at the first frame or presentation:
//   its share of the plug-in (loaded once per process and freed when its
//   last box lets go), the frame-buffer device context and bitmap (whose
//   memory it lends the field shown as its buffer), the logical palette and
//   the device context of its parent window.
// - PaletteDIB only refers to a component owned elsewhere (usually the
//   form); the reference clears itself when its component is destroyed.
//
// Frames: Paint() is one frame of the field shown, with this box's events.
// A game runs its own frames on its field (TGame::Step) and has the box
// Present them. Neither may be called from a paint event (a frame may pump
// messages); Qt's paint event of this widget only shows the last frame
// presented, so a window-system repaint never advances the game.
#pragma once

#include "pictures/dib.h"
#include "pictures/lkuptabl.h"
#include "platform/gdi.h"
#include "platform/messagepump.h"
#include "platform/wing/wing.h"
#include "platform/sysutils.h"
#include "platform/types.h"
#include "surface/drawbits.h"
#include "surface/spritefield.h"

#include <QLibrary>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TWinGPaintBox;

// A failure of the surface; the message says which step failed.
class EWinG : public Exception {
public:
    using Exception::Exception;
};

// Events take their sender, always the paint box itself.
using TPaintBoxEvent = std::function<void(TWinGPaintBox* Sender)>;
using TMouseEvent = std::function<void(TWinGPaintBox* Sender, Qt::MouseButton Button,
                                       Qt::KeyboardModifiers Shift, Integer X, Integer Y)>;
using TMouseMoveEvent = std::function<void(TWinGPaintBox* Sender, Qt::KeyboardModifiers Shift,
                                           Integer X, Integer Y)>;

// ---------------------------------------------------------------------------
// TWinGPaintBox

// The shown field's sprite list under the box's name for it.
class TShownSprites {
public:
    explicit TShownSprites(TWinGPaintBox* Box) : box_(Box) {}
    TSpriteList& List() const;
    operator TSpriteList&() const { return List(); }
    int Count() const { return List().Count(); }
    bool Empty() const { return List().Empty(); }
    TSprite* operator[](int Index) const { return List()[Index]; }
    TSprite* Items(int Index) const { return List()[Index]; }
    int IndexOf(const TSprite* Sprite) const { return List().IndexOf(Sprite); }
    void Clear() const { List().Clear(); }
    void Delete(int Index) const { List().Delete(Index); }
    void Insert(int Index, std::unique_ptr<TSprite> Sprite) const { List().Insert(Index, std::move(Sprite)); }

private:
    TWinGPaintBox* box_;
};

class TWinGPaintBox : public QWidget, private TFieldViewer {
    Q_OBJECT
    Q_PROPERTY(bool AutoBlank READ AutoBlankValue WRITE SetAutoBlank)
    Q_PROPERTY(quint8 AutoBlankColor READ AutoBlankColorValue WRITE SetAutoBlankColor)
    Q_PROPERTY(quint8 DIBOrientation READ DIBOrientationValue WRITE SetDIBOrientationValue)
    Q_PROPERTY(qint16 OffsetX READ OffsetXValue WRITE SetOffsetX)
    Q_PROPERTY(qint16 OffsetY READ OffsetYValue WRITE SetOffsetY)
    Q_PROPERTY(quint16 PhysicalWidth READ PhysicalWidth WRITE SetPhysicalWidth)
    Q_PROPERTY(quint16 PhysicalHeight READ PhysicalHeight WRITE SetPhysicalHeight)
    Q_PROPERTY(bool WrapHorizontal READ WrapHorizontalValue WRITE SetWrapHorizontal)
    Q_PROPERTY(bool WrapVertical READ WrapVerticalValue WRITE SetWrapVertical)
    Q_PROPERTY(TDIB* BackgroundDIB READ BackgroundDIB WRITE SetBackgroundDIB)
    Q_PROPERTY(TDIB* PaletteDIB READ PaletteDIB WRITE SetPaletteDIB)
    Q_PROPERTY(TLookupTable* LookupTable READ LookupTable WRITE SetLookupTable)

public:
    explicit TWinGPaintBox(QWidget* parent = nullptr);
    ~TWinGPaintBox() override;

    // --- the field shown
    TSpriteField& Field() const { return *FField; }
    // Shows Field (null: the box's own) from now on. A field is shown by one
    // box at a time: it leaves a box that showed it before.
    void ShowField(TSpriteField* Field);

    // One frame of the field shown: creates the surface at the first call,
    // then background, OnWinGPaint, every sprite's Draw and Move (with the
    // installed pump in between), OnWinGPostPaint, and presents the buffer.
    // Raises EWinG when the surface cannot be made; the next call tries
    // again. Present false: a frame run again after a late input over the
    // network, drawn (drawing moves some sprites) and moved, but not shown:
    // the screen keeps the frame last presented.
    void Paint(bool Present = true);

    // For whoever runs the field's frames itself: makes the surface if there
    // is none yet (raising EWinG as Paint does), so that the field draws
    // into the buffer presented from. Called before the field's first frame.
    void PrepareSurface();
    // Shows what the field's buffer holds now (the surface is made first if
    // need be). A game presents each frame it runs this way; a handler that
    // puts a box up mid-frame (the end of a game) leaves that frame behind
    // the box, not the one before.
    void Present();

    // Shows the frame being painted by Paint now, before its end. Nothing in
    // a frame that is not shown.
    void PresentNow();

    // Place and size in the parent; the width is rounded down to a multiple
    // of 8. In design mode (and without a BackgroundDIB) the buffer size
    // follows the control. Between frames the frame last shown is shown
    // again at the new place and size, so that a window resized while no
    // frames run (a paused game) does not lose its picture.
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight);
    Integer Left() const { return Integer(x()); }
    Integer Top() const { return Integer(y()); }
    Integer Width() const { return Integer(width()); }
    Integer Height() const { return Integer(height()); }

    // --- the field's settings, as the box's properties
    bool& AutoBlank() const { return FField->AutoBlank; }
    Byte& AutoBlankColor() const { return FField->AutoBlankColor; }
    Integer& OffsetX() const { return FField->OffsetX; }
    Integer& OffsetY() const { return FField->OffsetY; }
    bool& WrapHorizontal() const { return FField->WrapHorizontal; }
    bool& WrapVertical() const { return FField->WrapVertical; }
    Word PhysicalWidth() const { return FField->PhysicalWidth(); }
    // Rounded down to a multiple of 8 (370 -> 368, 7 -> 0).
    void SetPhysicalWidth(Word Value) { FField->SetPhysicalWidth(Value); }
    Word PhysicalHeight() const { return FField->PhysicalHeight(); }
    void SetPhysicalHeight(Word Value) { FField->SetPhysicalHeight(Value); }
    TDIBOrientation DIBOrientation() const { return FField->DIBOrientation(); }
    // Taken only before the first frame; afterwards the resolved order stays.
    void SetDIBOrientation(TDIBOrientation Value) { FField->SetDIBOrientation(Value); }
    TDIB* BackgroundDIB() const { return FField->BackgroundDIB(); }
    // Also sizes the control (rounded) and the buffer (unrounded) to the
    // picture.
    void SetBackgroundDIB(TDIB* Value);
    TLookupTable* LookupTable() const { return FField->LookupTable(); }
    void SetLookupTable(TLookupTable* Value) { FField->SetLookupTable(Value); }

    TDIB* PaletteDIB() const { return FPaletteDIB; }
    // Read when the surface is made; a later change keeps the palette.
    void SetPaletteDIB(TDIB* Value) { FPaletteDIB = Value; }

    // --- events
    TPaintBoxEvent OnWinGLoadFailure;
    TPaintBoxEvent OnWinGPaint;
    TPaintBoxEvent OnWinGPostPaint;
    TPaintBoxEvent OnClick;
    TPaintBoxEvent OnDblClick;
    // Mouse coordinates arrive in buffer pixels (offset added, then scaled).
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

    // --- the field's sprites, in ascending ZOrder
    TShownSprites SpriteList{this};

    // --- the field's drawing (spritefield.h)
    using TPixelWindow = TSpriteField::TPixelWindow;
    void SetPixel(Longint X, Longint Y, Byte Color) { FField->SetPixel(X, Y, Color); }
    TPixelWindow PixelWindow() const { return FField->PixelWindow(); }
    Byte PixelAt(Longint X, Longint Y) const { return FField->PixelAt(X, Y); }
    void DrawLine(Integer X1, Integer Y1, Integer X2, Integer Y2, Byte Color) { FField->DrawLine(X1, Y1, X2, Y2, Color); }
    TRect DrawArea() const { return FField->DrawArea(); }
    void DrawDIB(const TDIB* DIB, TPoint Pos) { FField->DrawDIB(DIB, Pos); }

    // --- the pump between sprites (see TMessagePump), installed by the one
    // window whose frames let the loop in: a box without one (the attract
    // mode's board) runs its frames straight through. Not owned; null
    // removes it. Its slice can be set, for a program that would rather
    // spend less of a long frame in the loop or have input sooner.
    void InstallPump(TMessagePump* Pump) { FPump = Pump; }
    TMessagePump* Pump() const { return FPump; }

    // --- the plug-in. Empty means DefaultWinGLibraryPath(). Read when the
    // surface is made.
    QString WinGLibraryPath() const { return FWinGLibraryPath; }
    void SetWinGLibraryPath(const QString& Path) { FWinGLibraryPath = Path; }
    // The program's own plug-in, in the game's private library folder, found
    // from where the running program is (see wingpnt.cpp).
    static QString DefaultWinGLibraryPath();
    // How many boxes draw through the plug-in at Path now (for tests).
    static int PluginUsers(const QString& Path);

    // --- design mode: no surface and no sprites; Paint only shows the
    // control's brush. False in the running program.
    bool DesignMode() const { return FDesignMode; }
    void SetDesignMode(bool Value) { FDesignMode = Value; }

    // --- the surface, read-only, for tests and tools
    bool SurfaceReady() const { return FSurfaceReady; }
    Byte* SurfaceBits() const { return FField->SurfaceBits(); }
    Longint Stride() const { return FField->Stride(); }
    Longint BufferSize() const { return FField->BufferSize(); }
    const TRect& ClipRect() const { return FField->ClipRect(); }
    TPoint MousePos() const { return FMousePos; }
    const TBitmapInfo& BitmapInfo() const { return FBitmapInfo; }
    HPALETTE PaletteHandle() const { return FPaletteHandle; }

protected:
    // Called in every frame after the background and before OnWinGPaint and
    // the sprites (in design mode too), for descendants that draw first.
    virtual void CustomPaint() {}

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    using TWinGRecommendDIBFormat = WINGRECOMMENDDIBFORMATPROC;
    using TWinGCreateDC = WINGCREATEDCPROC;
    using TWinGCreateBitmap = WINGCREATEBITMAPPROC;
    using TWinGBitBlt = WINGBITBLTPROC;
    using TWinGStretchBlt = WINGSTRETCHBLTPROC;

    // The field shown is going: the box shows its own again.
    void FieldGone(TSpriteField* Field) override;
    void CreateSurface();
    void ReleaseSurface();
    // Gives back the parent's device context, if one is held, and takes
    // Parent's (none for null), with the palette realised into it.
    void TakeParentDC(QWidget* Parent);
    // The logical palette and the buffer's colour table, from the system
    // palette and the palette picture, if there is one.
    void BuildPalette();
    void PresentFrame();
    bool FPresenting = false;
    // The buffer holds the frame last shown, whole: none is being drawn.
    bool FShownWhole = false;
    void ScaleMouse(int X, int Y);
    quint8 DIBOrientationValue() const { return DIBOrientation(); }
    void SetDIBOrientationValue(quint8 Value) { SetDIBOrientation(TDIBOrientation(Value)); }
    bool AutoBlankValue() const { return FField->AutoBlank; }
    void SetAutoBlank(bool Value) { FField->AutoBlank = Value; }
    quint8 AutoBlankColorValue() const { return FField->AutoBlankColor; }
    void SetAutoBlankColor(quint8 Value) { FField->AutoBlankColor = Value; }
    qint16 OffsetXValue() const { return FField->OffsetX; }
    void SetOffsetX(qint16 Value) { FField->OffsetX = Value; }
    qint16 OffsetYValue() const { return FField->OffsetY; }
    void SetOffsetY(qint16 Value) { FField->OffsetY = Value; }
    bool WrapHorizontalValue() const { return FField->WrapHorizontal; }
    void SetWrapHorizontal(bool Value) { FField->WrapHorizontal = Value; }
    bool WrapVerticalValue() const { return FField->WrapVertical; }
    void SetWrapVertical(bool Value) { FField->WrapVertical = Value; }

    // Loaded, or taken over from the box that loaded it, and given back
    // through the process-wide count (wingpnt.cpp).
    QLibrary* AcquirePlugin(const QString& Path);
    void ReleasePlugin();

    TSpriteField FOwnField;
    TSpriteField* FField = &FOwnField;
    TWinGRecommendDIBFormat WinGRecommendDIBFormat = nullptr;
    TWinGCreateDC WinGCreateDC = nullptr;
    TWinGCreateBitmap WinGCreateBitmap = nullptr;
    TWinGBitBlt WinGBitBlt = nullptr;
    TWinGStretchBlt WinGStretchBlt = nullptr;
    HDC ParentDC = nullptr;
    QPointer<QWidget> ParentHandle;
    QPointer<TDIB> FPaletteDIB;
    QLibrary* WinGLibrary = nullptr;
    QString FPluginKey;
    HBITMAP WinGBitmap = nullptr;
    HBITMAP OldBitmap = nullptr;
    // The surface as it was made: the bitmap's rows and width.
    Longint FSurfaceWidth = 0;
    Longint FSurfaceHeight = 0;
    Byte* FSurfaceBits = nullptr;
    bool FSurfaceReady = false;
    bool FDesignMode = false;
    TPoint FMousePos;
    HDC WinGDC = nullptr;
    TBitmapInfo FBitmapInfo;
    HPALETTE FPaletteHandle = nullptr;
    QString FWinGLibraryPath;
    // Between sprites the loop runs only when it has something to do (see
    // TMessagePump); a pass with nothing pending would cost more than
    // drawing the sprite.
    TMessagePump* FPump = nullptr;
};

// Adds a freshly made sprite to the field a paint box shows.
template <class T>
T* AddToPaintBox(std::unique_ptr<T> sprite, TWinGPaintBox* APaintBox)
{
    return AddToPaintBox(std::move(sprite), APaintBox ? &APaintBox->Field() : nullptr);
}

inline TSpriteList& TShownSprites::List() const { return box_->Field().SpriteList; }
