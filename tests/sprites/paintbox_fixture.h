// SPDX-License-Identifier: MIT
// A paint box with a surface, 80 x 60, for drawing sprites directly and
// reading back the pixels; and the sine tables sprites turn with.
#pragma once

#include "pictures/lkuptabl.h"
#include "surface/wingpnt.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

class PaintBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Window = std::make_unique<QWidget>();
        Box = new TWinGPaintBox(Window.get());
        Box->SetPhysicalWidth(80);
        Box->SetPhysicalHeight(60);
        Box->AutoBlank() = true;
        Box->Paint();   // the surface is made at the first frame
        ASSERT_TRUE(Box->SurfaceReady());
    }

    // Blanks the buffer, then draws.
    void Frame(const std::function<void(TWinGPaintBox*)>& draw)
    {
        std::memset(Box->SurfaceBits(), 0, std::size_t(Box->BufferSize()));
        draw(Box);
    }

    int CountNonZero() const
    {
        int n = 0;
        for (int y = 0; y < Box->PhysicalHeight(); ++y)
            for (int x = 0; x < Box->PhysicalWidth(); ++x)
                n += Box->PixelAt(x, y) != 0;
        return n;
    }

    TLookupTable Table;
    std::unique_ptr<QWidget> Window;
    TWinGPaintBox* Box = nullptr;   // owned by Window
};
