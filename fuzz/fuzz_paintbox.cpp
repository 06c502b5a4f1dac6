// SPDX-License-Identifier: MIT
// The paint box's drawing methods and frame cycle on arbitrary operations:
// DrawLine with any coordinates, Pixels within the stated ranges, DrawDIB of
// pictures of many sizes at any place, frames with blanking, a background
// picture and sprites that draw and move (wrapping or not), and the sizes,
// bounds and background changed before and after the first frame. The frame
// buffer comes from a plug-in (guardwing.cpp) that keeps guard zones around
// it and checks them at every presented frame and after the last: nothing
// may be written outside. Where an operation lies wholly inside the buffer,
// the pixels read back must be the ones drawn.
#include "fuzz/fuzzsupport.h"
#include "fuzz/guardwing.h"
#include "pictures/dib.h"
#include "surface/wingpnt.h"

#include <QWidget>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {

using fuzzsupport::TInput;

// Pictures of telling sizes: the game's, odd widths, wider or taller than
// most buffers, one pixel. Made once.
std::array<std::unique_ptr<TDIB>, 7>& Pictures()
{
    static std::array<std::unique_ptr<TDIB>, 7> pics = [] {
        const int sizes[7][2] = {{40, 47}, {52, 48}, {1, 1}, {13, 7}, {400, 3}, {8, 320}, {368, 305}};
        std::array<std::unique_ptr<TDIB>, 7> out;
        for (int i = 0; i < 7; ++i) {
            const int w = sizes[i][0], h = sizes[i][1];
            std::vector<std::uint8_t> file(1078 + std::size_t(w * h));
            file[0] = 'B';
            file[1] = 'M';
            file[14] = 40;
            file[18] = std::uint8_t(w);
            file[19] = std::uint8_t(w >> 8);
            file[22] = std::uint8_t(h);
            file[23] = std::uint8_t(h >> 8);
            file[26] = 1;
            file[28] = 8;
            for (int p = 0; p < w * h; ++p)
                file[1078 + std::size_t(p)] = std::uint8_t((p * 7 + i) % 5 == 0 ? 0 : 1 + (p * 13 + i) % 255);
            out[std::size_t(i)] = std::make_unique<TDIB>();
            out[std::size_t(i)]->LoadFromFile(
                fuzzsupport::WriteScratchFile(QStringLiteral("pic%1.bmp").arg(i), file.data(), file.size()));
        }
        return out;
    }();
    return pics;
}

// A sprite that draws a line from its screen position and a pixel there.
class TFuzzSprite : public TSprite {
public:
    Integer DX = 0, DY = 0;
    Byte Color = 1;
    void Draw(TSpriteField* Box) override
    {
        Box->DrawLine(ScreenPos.X, ScreenPos.Y, Integer(ScreenPos.X + DX), Integer(ScreenPos.Y + DY), Color);
        if (ScreenPos.X >= 0 && ScreenPos.X < Box->PhysicalWidth() && ScreenPos.Y >= 0 &&
            ScreenPos.Y < Box->PhysicalHeight())
            Box->SetPixel(ScreenPos.X, ScreenPos.Y, Color);
    }
};

// The part of the buffer that both the sizes it was made with and the
// present sizes cover; pixels there read back as drawn.
struct TCommon {
    Longint W = 0, H = 0;
    explicit TCommon(const TWinGPaintBox& b)
    {
        if (!b.SurfaceReady() || b.Stride() <= 0)
            return;
        W = std::min<Longint>(b.PhysicalWidth(), b.Stride());
        H = std::min<Longint>(b.PhysicalHeight(), b.BufferSize() / b.Stride());
    }
    bool Inside(Longint x, Longint y) const { return x >= 0 && x < W && y >= 0 && y < H; }
};

bool IsSurfaceMessage(const QString& m)
{
    return m == QLatin1String("WinGCreateDC failed") || m == QLatin1String("WinGCreateBitmap failed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::EnsureApplication();
    auto& pictures = Pictures();

    TInput in(data, size);
    {
        QWidget parent;
        auto* box = new TWinGPaintBox(&parent);
        box->SetWinGLibraryPath(guardwing::Path());
        // Buffers up to 1024 x 1024 at the first frame; after it any size.
        box->SetPhysicalWidth(Word(in.Word() % 1024));
        box->SetPhysicalHeight(Word(in.Word() % 1024));
        box->SetBounds(0, 0, Integer(box->PhysicalWidth()), Integer(box->PhysicalHeight()));
        box->SetDIBOrientation(TDIBOrientation(in.Byte() % 3));

        for (int op = 0; op < 96 && !in.AtEnd(); ++op) {
            switch (in.Byte() % 12) {
            case 0: {  // DrawLine, anywhere
                const Integer x1 = in.Integer(), y1 = in.Integer(), x2 = in.Integer(), y2 = in.Integer();
                const Byte color = in.Byte();
                box->DrawLine(x1, y1, x2, y2, color);
                // ClipRect holds 16-bit bounds: past 32767 they wrap and the
                // line is refused, which is safe, so only smaller sizes tell.
                const TCommon c(*box);
                const bool representable = box->PhysicalWidth() <= 32767 && box->PhysicalHeight() <= 32767;
                if (representable && c.Inside(x1, y1) && c.Inside(x2, y2))
                    FUZZ_CHECK(box->PixelAt(x1, y1) == color, "a line inside the buffer does not start at (%d,%d)",
                               x1, y1);
                break;
            }
            case 1: {  // Pixels, within the stated ranges
                const Word x0 = in.Word(), y0 = in.Word();
                const Byte color = in.Byte();
                if (box->PhysicalWidth() == 0 || box->PhysicalHeight() == 0)
                    break;
                const Longint x = x0 % box->PhysicalWidth(), y = y0 % box->PhysicalHeight();
                box->SetPixel(x, y, color);
                if (TCommon(*box).Inside(x, y))
                    FUZZ_CHECK(box->PixelAt(x, y) == color, "pixel (%d,%d) does not read back", int(x), int(y));
                break;
            }
            case 2: {  // DrawDIB, anywhere
                TDIB& pic = *pictures[in.Byte() % pictures.size()];
                pic.TransparentColor = in.Byte();
                const TPoint pos{in.Integer(), in.Integer()};
                box->DrawDIB(&pic, pos);
                const TCommon c(*box);
                const Longint w = pic.Width(), h = pic.Height();
                if (pos.X > 0 && pos.X + w < c.W && pos.Y > 0 && pos.Y + h < c.H) {
                    const Longint probes[3][2] = {{0, 0}, {w - 1, h - 1}, {w / 2, h / 3}};
                    for (const auto& p : probes) {
                        const Byte src = pic.Bits[std::size_t((h - 1 - p[1]) * w + p[0])];
                        if (src != pic.TransparentColor)
                            FUZZ_CHECK(box->PixelAt(pos.X + p[0], pos.Y + p[1]) == src,
                                       "picture pixel (%d,%d) at (%d,%d) not drawn", int(p[0]), int(p[1]), pos.X,
                                       pos.Y);
                    }
                }
                break;
            }
            case 3: {  // a frame, presented (which checks the guards)
                try {
                    const long before = guardwing::Checks();
                    box->Paint();
                    FUZZ_CHECK(guardwing::Checks() == before + 1, "a frame was not presented");
                } catch (const EWinG& e) {
                    FUZZ_CHECK(IsSurfaceMessage(e.Message()), "frame failed: %s", e.what());
                    FUZZ_CHECK(!box->SurfaceReady(), "a failed frame left the surface ready");
                }
                break;
            }
            case 4: {
                const Word v = in.Word();
                box->SetPhysicalWidth(box->SurfaceReady() ? v : Word(v % 1024));
                break;
            }
            case 5: {
                const Word v = in.Word();
                box->SetPhysicalHeight(box->SurfaceReady() ? v : Word(v % 1024));
                break;
            }
            case 6: {  // a background picture, or none
                const Byte which = in.Byte();
                box->SetBackgroundDIB(which < pictures.size() ? pictures[which].get() : nullptr);
                break;
            }
            case 7: {  // the control's place and size: stretched frames
                const Integer l = in.Integer(), t = in.Integer(), w = in.Integer(), h = in.Integer();
                box->SetBounds(Integer(l % 2000), Integer(t % 2000), Integer(w % 2000), Integer(h % 2000));
                break;
            }
            case 8: {
                const Byte v = in.Byte();
                box->AutoBlank() = v & 1;
                box->AutoBlankColor() = in.Byte();
                box->WrapHorizontal() = v & 2;
                box->WrapVertical() = v & 4;
                box->OffsetX() = Integer(in.Integer() % 512);
                box->OffsetY() = Integer(in.Integer() % 512);
                break;
            }
            case 9: {  // a sprite that draws and moves
                auto sprite = std::make_unique<TFuzzSprite>();
                sprite->Position = TPoint{in.Integer(), in.Integer()};
                sprite->DX = in.Integer();
                sprite->DY = in.Integer();
                sprite->Color = in.Byte();
                const Byte flags = in.Byte();
                sprite->Continuous = flags & 1;
                sprite->SetSpeed(in.Byte());
                sprite->SetDestination(TPoint{in.Integer(), in.Integer()});
                sprite->SetZOrder(Integer(in.Byte() % 8));
                AddToPaintBox(std::move(sprite), box);
                break;
            }
            case 10: {  // kill a sprite
                if (TSprite* s = box->SpriteList[in.Byte() % std::max(1, box->SpriteList.Count())])
                    s->Kill();
                break;
            }
            case 11:
                box->SetPaletteDIB(pictures[in.Byte() % pictures.size()].get());
                break;
            }
        }
    }
    guardwing::Release();
    return 0;
}
