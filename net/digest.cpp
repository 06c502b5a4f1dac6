// SPDX-License-Identifier: MIT
#include "net/digest.h"

#include <bit>
#include <vector>

namespace net::digest {

namespace {

// Both digests pad the same way: a one bit, zeros, the length in bits in
// the last 8 bytes of a 64-byte block (little-endian for MD5, big for SHA-1).
std::vector<std::uint8_t> Padded(std::span<const std::uint8_t> data, bool bigEndian)
{
    std::vector<std::uint8_t> m(data.begin(), data.end());
    const std::uint64_t bits = std::uint64_t(data.size()) * 8;
    m.push_back(0x80);
    // Stopping at 56 leaves exactly 8 bytes for the length. Three bytes of input grow to 4 with
    // the marker, then 56, then 64; 56 bytes of input are already past the mark at 57, so they run
    // on to 120 and end as 128.
    while (m.size() % 64 != 56)
        m.push_back(0);
    // For three bytes, bits is 24, so 0x18 is the first of the eight bytes in little-endian order
    // and the last in big-endian.
    for (int i = 0; i < 8; ++i)
        m.push_back(std::uint8_t(bits >> (bigEndian ? 56 - 8 * i : 8 * i)));
    return m;
}

} // namespace

TMd5 Md5(std::span<const std::uint8_t> data)
{
    static constexpr std::uint32_t K[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
        0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
        0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
        0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
        0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
        0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
        0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
    static constexpr int S[16] = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};
    std::uint32_t h[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    const auto m = Padded(data, false);
    // Padded returns a whole number of 64-byte blocks, at least one even for empty input, so the
    // reads below stay inside m.
    for (std::size_t block = 0; block < m.size(); block += 64) {
        std::uint32_t w[16];
        for (int i = 0; i < 16; ++i)
            w[i] = std::uint32_t(m[block + 4 * i]) | std::uint32_t(m[block + 4 * i + 1]) << 8 |
                   std::uint32_t(m[block + 4 * i + 2]) << 16 | std::uint32_t(m[block + 4 * i + 3]) << 24;
        // The steps work on copies because the block's starting values in h are still needed for
        // the additions after the loop.
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
        for (int i = 0; i < 64; ++i) {
            std::uint32_t f;
            int g;
            const int round = i / 16;
            if (round == 0) {
                f = (b & c) | (~b & d);
                g = i;
            } else if (round == 1) {
                f = (d & b) | (~d & c);
                // Each round visits all 16 words once in its own order, since the multipliers 5, 3
                // and 7 are odd. Step 17 reads word (85 + 1) % 16 = 6.
                g = (5 * i + 1) % 16;
            } else if (round == 2) {
                f = b ^ c ^ d;
                g = (3 * i + 5) % 16;
            } else {
                f = c ^ (b | ~d);
                g = (7 * i) % 16;
            }
            const std::uint32_t next = d;
            d = c;
            c = b;
            // This must come before a is overwritten, and after c has taken the old b. The shift
            // amounts repeat every four steps within a round: step 17 uses S[1 * 4 + 1], which is
            // 9.
            b = b + std::rotl(a + f + K[i] + w[g], S[round * 4 + i % 4]);
            a = next;
        }
        // Unsigned addition wraps at 32 bits, as the algorithm requires, and carries the result
        // into the next block.
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
    }
    TMd5 out;
    // Each word is written low byte first, matching how the words were read: out[5] is h[1] >> 8.
    for (int i = 0; i < 16; ++i)
        out[i] = std::uint8_t(h[i / 4] >> (8 * (i % 4)));
    return out;
}

TSha1 Sha1(std::span<const std::uint8_t> data)
{
    std::uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    const auto m = Padded(data, true);
    for (std::size_t block = 0; block < m.size(); block += 64) {
        std::uint32_t w[80];
        for (int i = 0; i < 16; ++i)
            w[i] = std::uint32_t(m[block + 4 * i]) << 24 | std::uint32_t(m[block + 4 * i + 1]) << 16 |
                   std::uint32_t(m[block + 4 * i + 2]) << 8 | std::uint32_t(m[block + 4 * i + 3]);
        // Stretches the 16 words of the block to one for each of the 80 steps. Going upwards
        // matters, as later words build on earlier results: w[16] uses w[13], w[8], w[2] and w[0],
        // while w[19] already needs w[16].
        for (int i = 16; i < 80; ++i)
            w[i] = std::rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        for (int i = 0; i < 80; ++i) {
            std::uint32_t f, k;
            if (i < 20) {
                f = (b & c) | (~b & d);
                k = 0x5A827999;
            } else if (i < 40) {
                f = b ^ c ^ d;
                k = 0x6ED9EBA1;
            } else if (i < 60) {
                // A bit is set where at least two of b, c and d have it set.
                f = (b & c) | (b & d) | (c & d);
                k = 0x8F1BBCDC;
            } else {
                f = b ^ c ^ d;
                k = 0xCA62C1D6;
            }
            // Computed before the shifting below, which overwrites e, the other working values and
            // finally a.
            const std::uint32_t t = std::rotl(a, 5) + f + e + k + w[i];
            e = d;
            d = c;
            c = std::rotl(b, 30);
            b = a;
            a = t;
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
        h[4] += e;
    }
    TSha1 out;
    // High byte first, the reverse of Md5: out[5] is h[1] >> 16.
    for (int i = 0; i < 20; ++i)
        out[i] = std::uint8_t(h[i / 4] >> (24 - 8 * (i % 4)));
    return out;
}

TSha1 HmacSha1(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data)
{
    constexpr std::size_t Block = 64;
    std::array<std::uint8_t, Block> k{};
    // A key of exactly 64 bytes is used as it is; a longer one is replaced by its 20-byte digest.
    // Either way, the rest of k keeps the zeros it was initialised with.
    if (key.size() > Block) {
        const auto hashed = Sha1(key);
        std::copy(hashed.begin(), hashed.end(), k.begin());
    } else {
        std::copy(key.begin(), key.end(), k.begin());
    }
    std::vector<std::uint8_t> inner(Block), outer(Block);
    for (std::size_t i = 0; i < Block; ++i) {
        inner[i] = k[i] ^ 0x36;
        outer[i] = k[i] ^ 0x5c;
    }
    // The data follows the first masked key block and is hashed; that digest then follows the
    // second block, so the final hash runs over 64 + 20 = 84 bytes whatever the length of the
    // data.
    inner.insert(inner.end(), data.begin(), data.end());
    const auto innerHash = Sha1(inner);
    outer.insert(outer.end(), innerHash.begin(), innerHash.end());
    return Sha1(outer);
}

} // namespace net::digest
