// SPDX-License-Identifier: MIT
// TShmPresenter: puts the board's finished frames on an X11 screen itself,
// through shared memory on an X connection of its own, instead of having Qt
// repaint them.
//
// Why: Qt's xcb backing store, before it paints over pixels it handed to the
// server through shared memory, makes a round trip and waits for the reply,
// which its X event thread reads and passes on to the main thread: three
// wake-ups a painted frame. Here the frame is expanded straight into one of
// two shared images and sent with one request; the server's word that it
// has read an image is picked up without waiting before that image is
// written again. Nothing on this connection has a reply or a reader thread,
// so nothing wakes for it.
//
// The picture is the one Qt would paint (the same expansion and sampling
// into the same window pixels). Qt paints the frame as ever whenever this
// cannot: a widget laid over the board, a box or menu up, the window not
// exposed or minimised, a resize or an expose less than a moment ago, no
// free image, a device pixel ratio that puts the board between pixels. An
// expose of the window makes Qt repaint the board from the latest frame,
// since the window's own copy of the picture is older than the screen's.
//
// Ownership: the presenter refers to the board (a QPointer) and owns its X
// connection, its graphics context and its shared images, which go with it.
// Each segment is marked for removal as soon as the server has attached
// it, so a program that dies leaves none behind. It installs itself as the
// board's window's presenter (platform/gdi.h) and removes itself when it
// goes or the board does.
#pragma once

#include "platform/gdi.h"
#include "platform/pixelexpand.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class QWidget;

class TShmPresenter final : public QObject, public TWindowPresenter {
public:
    // A presenter for Board's frames, or null with the reason in *Why when
    // the platform is not xcb, the server cannot be reached on a connection
    // of our own, has no usable MIT-SHM, or the window's pixels are not the
    // plain 32-bit kind. Board's window must exist (shown at least once).
    static std::unique_ptr<TShmPresenter> Start(QWidget* Board, QString* Why = nullptr);
    ~TShmPresenter() override;

    bool Shown(const Byte* Pixels, int Width, int Height, const std::uint32_t Colors[256],
               const QRect& Target) override;

    // Frames put on screen so far, and waits until the server has done with
    // all of them (for tests; a round trip).
    int FramesShown() const { return framesShown_; }
    void Sync();
    // Off for good since the server refused something (the reason is kept).
    bool Failed() const { return !failure_.isEmpty(); }
    QString Failure() const { return failure_; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    struct TImage;
    struct TConnection;
    TShmPresenter(QWidget* Board, std::unique_ptr<TConnection> Connection);
    bool Covered(const QRect& Target) const;
    TImage* FreeImage(int Width, int Height);
    void ReleaseImages();
    void ReadEvents();
    void Fail(const QString& Why);

    QPointer<QWidget> board_;
    QPointer<QWidget> window_;  // the board's parent, whose coordinates frames come in
    QPointer<QWidget> top_;     // the native window drawn into
    std::unique_ptr<TConnection> x_;
    std::vector<std::unique_ptr<TImage>> images_;
    TResampleScratch scratch_;
    // Since the last resize, expose or change of the window's state: Qt
    // paints until the window has settled.
    QElapsedTimer disturbed_;
    int framesShown_ = 0;
    QString failure_;
};
