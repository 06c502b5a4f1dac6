// SPDX-License-Identifier: MIT
#include "shell/image.h"

#include <QPainter>

// Paints its picture unscaled from the top left corner; loading a file also goes through
// SetPicture.
TImage::TImage(QWidget* parent) : QWidget(parent) {}

void TImage::SetPicture(const TBitmap& picture)
{
    picture_ = picture;
    resize(picture_.Width(), picture_.Height());
    // For a picture of the same size resize changes nothing, so the repaint is asked for here.
    update();
}

void TImage::LoadPicture(const QString& fileName)
{
    TBitmap loaded;
    loaded.LoadFromFile(fileName);
    SetPicture(loaded);
}

QSize TImage::sizeHint() const { return {picture_.Width(), picture_.Height()}; }

void TImage::paintEvent(QPaintEvent*)
{
    if (picture_.Empty())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, picture_.ToImage());
}
