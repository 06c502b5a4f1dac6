// SPDX-License-Identifier: MIT
// TImage: a picture control that holds an 8-bit picture exactly as it came
// (a TBitmap, never a QPixmap, so the palette indices survive) and sizes
// itself to it. The control owns its copy of the picture.
#pragma once

#include "platform/bitmap.h"

#include <QWidget>

class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);

    const TBitmap& Picture() const { return picture_; }
    // Takes a copy of the picture and resizes the control to it.
    void SetPicture(const TBitmap& picture);
    // Loads the picture from a BMP file or a resource (":/..."); the control
    // keeps its old picture when that fails.
    void LoadPicture(const QString& fileName);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    TBitmap picture_;
};
