// SPDX-License-Identifier: MIT
// The two digests TURN's long-term credentials need: MD5 makes the key from
// the user, realm and password, HMAC-SHA1 signs every request with it
// (MESSAGE-INTEGRITY). Small and of our own, since net/ links nothing but
// ENet; neither is used for anything but speaking TURN.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace net::digest {

using TMd5 = std::array<std::uint8_t, 16>;
using TSha1 = std::array<std::uint8_t, 20>;

TMd5 Md5(std::span<const std::uint8_t> data);
TSha1 Sha1(std::span<const std::uint8_t> data);
TSha1 HmacSha1(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data);

} // namespace net::digest
