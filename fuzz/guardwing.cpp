// SPDX-License-Identifier: MIT
// A frame-buffer plug-in for the paint box fuzz target. Its bitmaps are the
// shared drawing layer's, as in the real plug-in, but the frame buffer it
// hands back (*Bits) is memory of its own with a guard zone of a known
// pattern before and after. Presenting a frame does not show anything; it
// checks that every guard is whole and stops the process if one is not.
//
// GuardWinGRelease (for the fuzz target, between inputs) checks once more and
// frees the buffers; the paint boxes that used them must be gone by then.
// GuardWinGChecks counts the checks, so the target can tell that a frame was
// presented.
#include "platform/wing/wing.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#define WING_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr std::size_t Guard = 64 * 1024;
constexpr unsigned char GuardByte = 0x5A;

struct TGuarded {
    std::vector<unsigned char> bytes;
    std::size_t size;
    unsigned char* Bits() { return bytes.data() + Guard; }
};

std::vector<std::unique_ptr<TGuarded>>& Buffers()
{
    static std::vector<std::unique_ptr<TGuarded>> buffers;
    return buffers;
}

long presented = 0;

void CheckGuards(const char* when)
{
    ++presented;
    static const std::vector<unsigned char> pattern(Guard, GuardByte);
    for (const auto& b : Buffers()) {
        const bool before = std::memcmp(b->bytes.data(), pattern.data(), Guard) == 0;
        const bool after = std::memcmp(b->bytes.data() + Guard + b->size, pattern.data(), Guard) == 0;
        if (before && after)
            continue;
        std::fprintf(stderr, "FUZZ FINDING: %s: the paint box wrote %s its %zu-byte frame buffer\n", when,
                     before ? "after" : "before", b->size);
        std::abort();
    }
}

}  // namespace

WING_EXPORT bool WinGRecommendDIBFormat(TBitmapInfo* Info)
{
    Info->bmiHeader = TBitmapInfoHeader{};
    Info->bmiHeader.biSize = 40;
    Info->bmiHeader.biWidth = 1;
    Info->bmiHeader.biHeight = -1;
    Info->bmiHeader.biPlanes = 1;
    Info->bmiHeader.biBitCount = 8;
    return true;
}

WING_EXPORT HDC WinGCreateDC() { return CreateCompatibleDC(nullptr); }

WING_EXPORT HBITMAP WinGCreateBitmap(HDC, const TBitmapInfo* Info, void** Bits)
{
    void* own = nullptr;
    HBITMAP bitmap = CreateDIBBitmap(Info, &own);
    *Bits = nullptr;
    if (!bitmap)
        return nullptr;
    const std::size_t rows = std::size_t(std::abs(std::int64_t(Info->bmiHeader.biHeight)));
    auto b = std::make_unique<TGuarded>();
    b->size = std::size_t(Info->bmiHeader.biWidth) * rows;
    b->bytes.assign(Guard + b->size + Guard, GuardByte);
    std::memset(b->Bits(), 0, b->size);
    *Bits = b->Bits();
    Buffers().push_back(std::move(b));
    return bitmap;
}

WING_EXPORT bool WinGBitBlt(HDC, int, int, int, int, HDC, int, int)
{
    CheckGuards("presenting a frame");
    return true;
}

WING_EXPORT bool WinGStretchBlt(HDC, int, int, int, int, HDC, int, int, int, int)
{
    CheckGuards("presenting a stretched frame");
    return true;
}

// How many times the guards were checked so far.
WING_EXPORT long GuardWinGChecks() { return presented; }

WING_EXPORT void GuardWinGRelease()
{
    CheckGuards("after the last frame");
    Buffers().clear();
}
