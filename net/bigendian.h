// SPDX-License-Identifier: MIT
// Network byte order for the protocols we read and write by hand (STUN,
// TURN): bounds are the caller's to check before reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace net::bigendian {

inline std::uint16_t Get16(std::span<const std::uint8_t> d, std::size_t at)
{
    return std::uint16_t(d[at] << 8 | d[at + 1]);
}

inline std::uint32_t Get32(std::span<const std::uint8_t> d, std::size_t at)
{
    return std::uint32_t(d[at]) << 24 | std::uint32_t(d[at + 1]) << 16 | std::uint32_t(d[at + 2]) << 8 | d[at + 3];
}

inline void Put16(std::vector<std::uint8_t>& m, std::uint16_t v)
{
    m.push_back(std::uint8_t(v >> 8));
    m.push_back(std::uint8_t(v));
}

inline void Put32(std::vector<std::uint8_t>& m, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        m.push_back(std::uint8_t(v >> shift));
}

} // namespace net::bigendian
