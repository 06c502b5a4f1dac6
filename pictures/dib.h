// SPDX-License-Identifier: MIT
// TDIB: one 256-colour bitmap held in memory, as its file had it.
//
// The component owns its pixel block (Bits) from a successful load until the
// next load, FreeBits or its destruction. Users read Bits, Palette and the
// sizes directly, but never free them or keep them beyond the component's
// life. LoadFromBitmap only reads the TBitmap it is given.
#pragma once

#include "platform/bitmap.h"
#include "platform/sysutils.h"
#include "platform/types.h"

#include <QObject>
#include <QString>

#include <memory>

// A bitmap file the component does not accept; the message says why.
class EDIB : public Exception {
public:
    using Exception::Exception;
};

class TDIB : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    // The sizes are shown and stored with a form, but only a load sets them:
    // their writers discard what they are given.
    Q_PROPERTY(quint16 Width READ Width WRITE SetWidth)
    Q_PROPERTY(quint16 Height READ Height WRITE SetHeight)
    Q_PROPERTY(qint32 Size READ Size WRITE SetSize)
    Q_PROPERTY(quint8 TransparentColor MEMBER TransparentColor)
    Q_PROPERTY(quint16 NumColors READ NumColors WRITE SetNumColors)

public:
    // The name is kept to this many characters.
    static constexpr int MaxFileNameLength = 79;
    // A pixel block larger than this is refused: no picture of the game comes
    // near it, and a damaged header must not make us allocate gigabytes.
    static constexpr Longint MaxSize = 64 * 1024 * 1024;

    explicit TDIB(QObject* owner = nullptr);
    ~TDIB() override;

    // Releases the pixels and empties FileName; the sizes keep their values.
    void FreeBits();

    // Reads an 8-bit BMP file with a 256-entry colour table; the pixels are
    // taken from offset 1078 as Height rows of Width bytes, bottom row first.
    // Raises EDIB "Invalid value in bitmap file header." when the file does
    // not start with "BM", EDIB "Only 256 color DIBs supported." when it
    // does not have 256 colours, EDIB "Invalid bitmap size." unless biWidth
    // and biHeight are both 1..65535 and their product at most MaxSize (so
    // Width x Height is always exactly Size), EDIB "Not enough memory for
    // the bitmap." when the block cannot be allocated, and EFileError
    // when the file cannot be opened or read. After a failure Bits is null.
    // A file shorter than announced loads; the missing pixels are 0.
    void LoadFromFile(const QString& name);

    // Loads a picture held in memory: the bitmap's file form is read as
    // LoadFromFile reads a file, straight from memory, so that no temporary
    // folder is needed (one that is missing or full must not keep the game
    // from starting). FileName is empty afterwards, so the next call loads
    // again.
    void LoadFromBitmap(const TBitmap& bitmap);

    const QString& FileName() const { return FFileName; }
    // Loads the named file unless the name equals FileName (case-sensitive);
    // FileName takes the new name only once the load has succeeded.
    void SetFileName(const QString& name);

    Word Width() const { return FWidth; }
    Word Height() const { return FHeight; }
    Longint Size() const { return FSize; }
    Word NumColors() const { return FNumColors; }
    void SetWidth(Word) {}
    void SetHeight(Word) {}
    void SetSize(Longint) {}
    void SetNumColors(Word) {}

private:
    // The reading of LoadFromFile over an open device; name is for errors.
    void Load(QIODevice& in, const QString& name);

    QString FFileName;
    Word FWidth = 0;     // low 16 bits of biWidth
    Word FHeight = 0;    // low 16 bits of biHeight
    Longint FSize = 0;   // biWidth * biHeight

public:
    // The palette index the picture-drawing routine leaves out.
    Byte TransparentColor = 0;

private:
    Word FNumColors = 0;

public:
    // Height rows of exactly Width bytes, the bottom row first; null when no
    // picture is loaded. Owned by the component.
    std::unique_ptr<Byte[]> Bits;
    TBitmapFileHeader FileHeader;
    // As read, with biClrUsed filled in when the file left it 0.
    TBitmapInfoHeader InfoHeader;
    TRGBQuad Palette[256] = {};
};
