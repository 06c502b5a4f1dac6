#include "platform/pixelexpand.h"

#include <bit>
#include <cstring>

namespace pixelexpand_detail {

void ExpandIndexed8Simple(const std::uint8_t* src, std::uint32_t* dst, std::size_t count,
                          const std::uint32_t lut[256])
{
    for (std::size_t i = 0; i < count; ++i)
        dst[i] = lut[src[i]];
}

}  // namespace pixelexpand_detail

void ExpandIndexed8(const std::uint8_t* src, std::uint32_t* dst, std::size_t count,
                    const std::uint32_t lut[256])
{
    // The table lookups are the cost; a gather instruction is no faster on
    // the processors this runs on. What pays is reading eight indices with one
    // load and writing two pixels with one store, which halves the stores.
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        std::uint64_t idx;
        std::memcpy(&idx, src + i, 8);
        std::uint64_t out[4];
        for (int k = 0; k < 4; ++k) {
            const std::uint64_t lo = lut[idx & 0xFF];
            const std::uint64_t hi = lut[(idx >> 8) & 0xFF];
            if constexpr (std::endian::native == std::endian::little)
                out[k] = lo | (hi << 32);
            else
                out[k] = hi | (lo << 32);
            idx >>= 16;
        }
        std::memcpy(dst + i, out, sizeof out);
    }
    for (; i < count; ++i)
        dst[i] = lut[src[i]];
}
