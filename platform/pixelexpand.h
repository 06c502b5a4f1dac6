// Turns 8-bit palette indices into 32-bit pixels through a 256-entry table:
// the step that presents a finished frame on a true-colour screen.
//
// Ownership: none. The caller owns src (count bytes), dst (count pixels) and
// the table, and keeps them alive for the call. The ranges must not overlap.
#pragma once

#include <cstddef>
#include <cstdint>

void ExpandIndexed8(const std::uint8_t* src, std::uint32_t* dst, std::size_t count,
                    const std::uint32_t lut[256]);

namespace pixelexpand_detail {
// The plain one-pixel-at-a-time loop, kept for tests to hold the fast form to.
void ExpandIndexed8Simple(const std::uint8_t* src, std::uint32_t* dst, std::size_t count,
                          const std::uint32_t lut[256]);
}  // namespace pixelexpand_detail
