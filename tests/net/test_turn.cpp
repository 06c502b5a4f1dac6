// SPDX-License-Identifier: MIT
#include "net/digest.h"
#include "net/turn.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace net::turn;
using net::TEndpoint;
using State = TTurnClient::TState;
using Kind = TFromServer::TKind;

namespace {

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Two lowercase digits for each byte, so a digest compares with the literals below and a mismatch
// prints readably. The buffer of 3 holds the two digits and the terminating zero.
template <std::size_t N>
std::string Hex(const std::array<std::uint8_t, N>& d)
{
    std::string s;
    char b[3];
    for (auto c : d) {
        std::snprintf(b, sizeof b, "%02x", c);
        s += b;
    }
    return s;
}

// STUN's fixed cookie: Build writes it right after the type and length, and Xor masks ports with
// its upper 16 bits and addresses with all 32.
constexpr std::uint32_t Cookie = 0x2112A442;
const TEndpoint Server{0xCB007164, 3478};   // 203.0.113.100
const TEndpoint Relayed{0xCB007164, 49152};
const TEndpoint Mapped{0xCB007101, 40000};  // 203.0.113.1
// Shares its address with Relayed and differs only in the port, so a permission for
// Relayed.Address covers this peer too.
const TEndpoint PeerRelayed{0xCB007164, 49200};
const TCredentials Friend{"friend", "s3cret"};
const std::string Realm = "zarnok.test";

// High byte first, as STUN puts its numbers on the wire; bits above the lowest 16 are dropped.
void Put16(std::vector<std::uint8_t>& m, unsigned v)
{
    m.push_back(std::uint8_t(v >> 8));
    m.push_back(std::uint8_t(v));
}
void Put32(std::vector<std::uint8_t>& m, std::uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        m.push_back(std::uint8_t(v >> s));
}

// The value of an XOR'd address attribute: a zero byte, the family, then port and address masked
// with the cookie. Relayed gives port 0xC000 ^ 0x2112 = 0xE112 and address 0xCB007164 ^ 0x2112A442
// = 0xEA12D526. Another family changes only the second byte; the address stays 4 bytes long.
std::vector<std::uint8_t> Xor(const TEndpoint& e, std::uint8_t family = 1)
{
    std::vector<std::uint8_t> v{0, family};
    Put16(v, e.Port ^ (Cookie >> 16));
    Put32(v, e.Address ^ Cookie);
    return v;
}
std::vector<std::uint8_t> U32(std::uint32_t x)
{
    std::vector<std::uint8_t> v;
    Put32(v, x);
    return v;
}
// STUN splits an error code into its hundreds and the rest: 438 becomes 0, 0, 4, 38. No reason
// text follows.
std::vector<std::uint8_t> Error(int code) { return {0, 0, std::uint8_t(code / 100), std::uint8_t(code % 100)}; }

// Value is the bare content; Append adds the length and the padding.
struct TAttr {
    unsigned Type;
    std::vector<std::uint8_t> Value;
};

// A message as a server would write it; Sign adds MESSAGE-INTEGRITY with
// the key (or a wrong one), Print a FINGERPRINT, Tail attributes after them.
struct TMsg {
    unsigned Type;
    std::vector<TAttr> Attrs;
    // Empty means the message goes out unsigned.
    std::vector<std::uint8_t> Key = {};
    bool Print = false;
    std::vector<TAttr> Tail = {};
};

// The attribute's length leaves the padding out, while the length in the header counts it: a
// 2-byte value is written with length 2 and two zeros, and the message grows by 8. The header must
// already be in place, since its bytes 2 and 3 are rewritten after each attribute to the size less
// the header's 20. As 20 is a multiple of four, padding the whole message pads the attribute.
void Append(std::vector<std::uint8_t>& m, unsigned type, const std::vector<std::uint8_t>& v)
{
    Put16(m, type);
    Put16(m, unsigned(v.size()));
    m.insert(m.end(), v.begin(), v.end());
    while (m.size() % 4)
        m.push_back(0);
    m[2] = std::uint8_t((m.size() - 20) >> 8);
    m[3] = std::uint8_t(m.size() - 20);
}

// The common reflected CRC-32, bit by bit. Subtracting the low bit from zero gives a mask of all
// ones or none, so the polynomial is mixed in only when a one is shifted out.
std::uint32_t Crc(const std::vector<std::uint8_t>& d)
{
    std::uint32_t c = 0xFFFFFFFF;
    for (auto b : d) {
        c ^= b;
        for (int i = 0; i < 8; ++i)
            c = (c >> 1) ^ (0xEDB88320 & (0u - (c & 1)));
    }
    return ~c;
}

// Header, attributes, signature, fingerprint and tail, in that order, because the signature and
// the fingerprint each cover what stands before them. The id must be the one of the request being
// answered, or the client will not match the two.
std::vector<std::uint8_t> Build(const TMsg& msg, std::span<const std::uint8_t> id)
{
    std::vector<std::uint8_t> m;
    Put16(m, msg.Type);
    Put16(m, 0);
    Put32(m, Cookie);
    m.insert(m.end(), id.begin(), id.end());
    for (const auto& a : msg.Attrs)
        Append(m, a.Type, a.Value);
    if (!msg.Key.empty()) {
        // The HMAC is taken over a header that already counts the signature's own 24 bytes (4 of
        // header, 20 of HMAC), though they are not there yet. With the three attributes of Granted
        // the message is 52 bytes long, so the length signed is 52 + 24 - 20 = 56.
        auto covered = m;
        covered[2] = std::uint8_t((m.size() + 24 - 20) >> 8);
        covered[3] = std::uint8_t(m.size() + 24 - 20);
        const auto mac = net::digest::HmacSha1(msg.Key, covered);
        Append(m, 0x0008, {mac.begin(), mac.end()});
    }
    if (msg.Print) {
        // The same for the fingerprint's 8 bytes, now with the signature counted among what is
        // covered. STUN XORs the CRC with a fixed constant before it is sent.
        auto covered = m;
        covered[2] = std::uint8_t((m.size() + 8 - 20) >> 8);
        covered[3] = std::uint8_t(m.size() + 8 - 20);
        Append(m, 0x8028, U32(Crc(covered) ^ 0x5354554E));
    }
    for (const auto& a : msg.Tail)
        Append(m, a.Type, a.Value);
    return m;
}

// A view into the request, not a copy: the request has to outlive it. The 12 bytes of the
// transaction ID follow type, length and cookie.
std::span<const std::uint8_t> IdOf(const std::vector<std::uint8_t>& request) { return {request.data() + 8, 12}; }

// The attribute's value in one of our requests, or nothing.
std::optional<std::vector<std::uint8_t>> Attr(const std::vector<std::uint8_t>& m, unsigned type)
{
    for (std::size_t at = 20; at + 4 <= m.size();) {
        const unsigned t = m[at] << 8 | m[at + 1];
        const std::size_t n = m[at + 2] << 8 | m[at + 3];
        if (t == type)
            return std::vector<std::uint8_t>(m.begin() + std::ptrdiff_t(at + 4), m.begin() + std::ptrdiff_t(at + 4 + n));
        // The next attribute starts after the padding, which the length does not count: a value of
        // 5 bytes takes 8, so the step is 12.
        at += 4 + ((n + 3) & ~std::size_t(3));
    }
    return std::nullopt;
}

// Has to stay below Friend and Realm: globals of one source file are set up in the order they are
// written.
const auto Key = LongTermKey(Friend, Realm);

std::vector<TAttr> Granted(const TEndpoint& relayed = Relayed)
{
    return {{0x0016, Xor(relayed)}, {0x0020, Xor(Mapped)}, {0x000D, U32(600)}};
}

// A client past the 401, its signed Allocate waiting for an answer.
struct TAllocating {
    TTurnClient Client{Server, Friend, 0};
    // Kept whole because an answer must carry this request's ID, which differs from that of the
    // unsigned first try.
    std::vector<std::uint8_t> Signed;
    TAllocating()
    {
        const auto first = Client.Due(0);
        // Google Test's ASSERT macros cannot be used in a constructor, so the checks here are
        // EXPECTs, and at() below throws should there be no second request.
        EXPECT_EQ(first.size(), 1u);
        Client.Offer(Build({0x0113, {{0x0009, Error(401)}, {0x0014, Bytes(Realm)}, {0x0015, Bytes("n1")}}},
                           IdOf(first[0])),
                     Server, 10);
        const auto second = Client.Due(10);
        EXPECT_EQ(second.size(), 1u);
        Signed = second.at(0);
    }
};

} // namespace

TEST(Digest, KnownVectors)
{
    using namespace net::digest;
    EXPECT_EQ(Hex(Md5({})), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Hex(Md5(Bytes("abc"))), "900150983cd24fb0d6963f7d28e17f72");
    // 80 bytes, more than one 64-byte block, so the state has to carry over from block to block.
    EXPECT_EQ(Hex(Md5(Bytes("12345678901234567890123456789012345678901234567890123456789012345678901234567890"))),
              "57edf4a22be3c955ac49da2e2107b67a");
    EXPECT_EQ(Hex(Sha1(Bytes("abc"))), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // 56 bytes fit in one block, but the end mark and the 8-byte length no longer do, so the
    // padding spills into a second.
    EXPECT_EQ(Hex(Sha1(Bytes("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"))),
              "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    EXPECT_EQ(Hex(HmacSha1(std::vector<std::uint8_t>(20, 0x0b), Bytes("Hi There"))),
              "b617318655057264e28bc0b6fb378c8ef146be00");
    EXPECT_EQ(Hex(HmacSha1(Bytes("Jefe"), Bytes("what do ya want for nothing?"))),
              "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
    // A key longer than a block is hashed first.
    EXPECT_EQ(Hex(HmacSha1(std::vector<std::uint8_t>(80, 0xaa),
                           Bytes("Test Using Larger Than Block-Size Key - Hash Key First"))),
              "aa4ae5e15272d00e95705637ce8a3b55ed402112");
}

TEST(Turn, AllocatesWithLongTermCredentials)
{
    TTurnClient c(Server, Friend, 0);
    const auto first = c.Due(0);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0][1], 0x03);  // Allocate request
    // 17 is the IP protocol number of UDP, the transport asked for; the other three bytes are
    // reserved.
    EXPECT_EQ(Attr(first[0], 0x0019), (std::vector<std::uint8_t>{17, 0, 0, 0}));
    EXPECT_FALSE(Attr(first[0], 0x0008)) << "the first try goes unsigned";

    c.Offer(Build({0x0113, {{0x0009, Error(401)}, {0x0014, Bytes(Realm)}, {0x0015, Bytes("n1")}}}, IdOf(first[0])),
            Server, 5);
    const auto second = c.Due(5);
    ASSERT_EQ(second.size(), 1u);
    // The signed request differs from the first in content, so it is a new transaction with an ID
    // of its own.
    EXPECT_NE(std::vector(IdOf(second[0]).begin(), IdOf(second[0]).end()),
              std::vector(IdOf(first[0]).begin(), IdOf(first[0]).end()));
    EXPECT_EQ(Attr(second[0], 0x0006), Bytes("friend"));
    EXPECT_EQ(Attr(second[0], 0x0014), Bytes(Realm));
    EXPECT_EQ(Attr(second[0], 0x0015), Bytes("n1"));
    // What the server checks: the HMAC over the message up to the
    // attribute, keyed with MD5(user:realm:password).
    const auto mi = Attr(second[0], 0x0008);
    ASSERT_TRUE(mi);
    // Cuts off the signature, which this takes to be the last attribute. The header's length is
    // left alone, as the client has already counted those 24 bytes in it.
    auto covered = std::vector<std::uint8_t>(second[0].begin(), second[0].end() - 24);
    EXPECT_EQ(Hex(net::digest::Md5(Bytes("friend:zarnok.test:s3cret"))),
              Hex(*reinterpret_cast<const std::array<std::uint8_t, 16>*>(Key.data())));
    const auto mac = net::digest::HmacSha1(Key, covered);
    EXPECT_EQ(*mi, std::vector<std::uint8_t>(mac.begin(), mac.end()));

    c.Offer(Build({0x0103, Granted(), Key}, IdOf(second[0])), Server, 20);
    EXPECT_EQ(c.State(), State::Allocated);
    EXPECT_EQ(c.Relayed(), Relayed);
    EXPECT_EQ(c.Mapped(), Mapped);
    EXPECT_EQ(c.Lifetime(), 600u);
}

// Each row gives a fresh client one answer to its signed Allocate. Allocating means that the
// answer was dropped or led to another try, so a genuine one can still come; Failed means that it
// was accepted and ended the attempt. Unreadable attributes fall under the first, readable answers
// without a usable relay under the second.
TEST(Turn, AnswersToTheSignedAllocateGoodAndHostile)
{
    const auto wrongKey = LongTermKey({"friend", "guess"}, Realm);
    const struct {
        const char* what;
        TMsg answer;
        State state;
        bool otherId = false;
        TEndpoint from = Server;
    } cases[] = {
        {"granted", {0x0103, Granted(), Key}, State::Allocated},
        {"granted with a fingerprint", {0x0103, Granted(), Key, true}, State::Allocated},
        {"granted, software and an unknown optional attribute", {0x0103, [] { auto a = Granted(); a.push_back({0x8022, Bytes("relay")}); a.push_back({0xC001, {1}}); return a; }(), Key}, State::Allocated},
        {"anything after the signature is not covered, and ignored", {0x0103, Granted(), Key, false, {{0x7777, {1, 2, 3, 4}}}}, State::Allocated},
        {"unsigned", {0x0103, Granted()}, State::Allocating},
        {"signed with another key", {0x0103, Granted(), wrongKey}, State::Allocating},
        {"from another machine", {0x0103, Granted(), Key}, State::Allocating, false, {0xCB007165, 3478}},
        {"from another port", {0x0103, Granted(), Key}, State::Allocating, false, {Server.Address, 3479}},
        {"another transaction", {0x0103, Granted(), Key}, State::Allocating, true},
        {"a Refresh's success", {0x0104, Granted(), Key}, State::Allocating},
        {"a request", {0x0003, Granted(), Key}, State::Allocating},
        {"a broken fingerprint", {0x0103, Granted(), Key, false, {{0x8028, {0, 0, 0, 0}}}}, State::Allocating},
        {"something after the fingerprint", {0x0103, Granted(), Key, true, {{0x8022, Bytes("x")}}}, State::Allocating},
        {"an unknown required attribute", {0x0103, [] { auto a = Granted(); a.push_back({0x7001, {1, 2, 3, 4}}); return a; }(), Key}, State::Allocating},
        {"a relayed address cut short", {0x0103, {{0x0016, {0, 1, 0, 0}}, {0x0020, Xor(Mapped)}, {0x000D, U32(600)}}, Key}, State::Allocating},
        {"a relayed address of an unknown family", {0x0103, {{0x0016, Xor(Relayed, 3)}, {0x0020, Xor(Mapped)}, {0x000D, U32(600)}}, Key}, State::Allocating},
        {"a lifetime of 5 bytes", {0x0103, {{0x0016, Xor(Relayed)}, {0x0020, Xor(Mapped)}, {0x000D, {0, 0, 2, 88, 0}}}, Key}, State::Allocating},
        {"no relayed address", {0x0103, {{0x0020, Xor(Mapped)}, {0x000D, U32(600)}}, Key}, State::Failed},
        {"no lifetime", {0x0103, {{0x0016, Xor(Relayed)}, {0x0020, Xor(Mapped)}}, Key}, State::Failed},
        {"only an IPv6 relay", {0x0103, {{0x0016, [] { std::vector<std::uint8_t> v(20, 0); v[1] = 2; return v; }()}, {0x0020, Xor(Mapped)}, {0x000D, U32(600)}}, Key}, State::Failed},
        {"the password refused", {0x0113, {{0x0009, Error(401)}, {0x0014, Bytes(Realm)}, {0x0015, Bytes("n2")}}}, State::Failed},
        {"no room", {0x0113, {{0x0009, Error(486)}}, Key}, State::Failed},
        {"sent elsewhere, never followed", {0x0113, {{0x0009, Error(300)}, {0x8023, Xor({0x01020304, 3478})}}, Key}, State::Failed},
        {"an error signed with another key", {0x0113, {{0x0009, Error(486)}}, wrongKey}, State::Allocating},
        {"an error code of class 7", {0x0113, {{0x0009, {0, 0, 7, 0}}}, Key}, State::Allocating},
        {"a stale nonce: asked again", {0x0113, {{0x0009, Error(438)}, {0x0014, Bytes(Realm)}, {0x0015, Bytes("n2")}}}, State::Allocating},
        {"a realm with a control character", {0x0113, {{0x0009, Error(438)}, {0x0014, Bytes(Realm)}, {0x0015, Bytes("n\n2")}}}, State::Allocating},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TAllocating a;
        auto id = std::vector<std::uint8_t>(IdOf(a.Signed).begin(), IdOf(a.Signed).end());
        // One flipped bit is enough to make it the answer to some other request.
        if (c.otherId)
            id[11] ^= 1;
        const auto f = a.Client.Offer(Build(c.answer, id), c.from, 20);
        EXPECT_EQ(a.Client.State(), c.state);
        // Whatever comes from the server's address and port counts as control traffic, even when
        // it is dropped; only another sender makes it NotOurs.
        EXPECT_EQ(f.Kind, c.from == Server ? Kind::Control : Kind::NotOurs);
        EXPECT_EQ(a.Client.Failure().empty(), c.state != State::Failed);
    }
}

TEST(Turn, StaleNonceIsTakenAndAskedAgainAFewTimes)
{
    TAllocating a;
    auto request = a.Signed;
    for (int i = 0; i < TTurnClient::StaleNonces; ++i) {
        const std::string nonce = "fresh" + std::to_string(i);
        // No realm comes with the new nonce, so the client has to go on with the one it learned
        // from the 401. Each answer takes the ID of the latest request, as every retry is a new
        // transaction.
        a.Client.Offer(Build({0x0113, {{0x0009, Error(438)}, {0x0015, Bytes(nonce)}}}, IdOf(request)), Server, 20);
        const auto again = a.Client.Due(20);
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(Attr(again[0], 0x0015), Bytes(nonce));
        request = again[0];
    }
    // One more than StaleNonces allows, so that a server which always calls the nonce stale cannot
    // keep the client asking for ever.
    a.Client.Offer(Build({0x0113, {{0x0009, Error(438)}, {0x0015, Bytes("more")}}}, IdOf(request)), Server, 20);
    EXPECT_EQ(a.Client.State(), State::Failed);
}

TEST(Turn, ResendsOnScheduleThenFails)
{
    TTurnClient c(Server, Friend, 0);
    int sends = 0;
    std::uint32_t now = 0;
    // Ticks of 10 ms; the bound of a minute only keeps the loop finite should the client never
    // give up. As now moves on once more after the failing tick, it ends up to 20 ms past the
    // exact time, hence the tolerance below.
    for (; now < 60000 && c.State() == State::Allocating; now += 10)
        sends += int(c.Due(now).size());
    EXPECT_EQ(sends, TTurnClient::Sends);
    EXPECT_EQ(c.State(), State::Failed);
    // 500 ms doubling over 7 sends is 31.5 s, then a last wait of 8 s.
    EXPECT_NEAR(double(now), 39500.0, 20.0);
}

TEST(Turn, RelaysThroughPermissionAndChannelAndKeepsThemUp)
{
    TAllocating a;
    auto& c = a.Client;
    c.Permit(Relayed.Address, 0);  // before the allocation: asked once it is there
    c.Bind(PeerRelayed, 0);
    c.Offer(Build({0x0103, Granted(), Key}, IdOf(a.Signed)), Server, 20);
    auto due = c.Due(20);
    ASSERT_EQ(due.size(), 2u);
    // The two requests may come in either order, so they are told apart by the low byte of their
    // type: 0x08 asks for the permission, 0x09 for the channel.
    const auto permission = due[0][1] == 0x08 ? due[0] : due[1];
    const auto channel = due[0][1] == 0x09 ? due[0] : due[1];
    EXPECT_EQ(Attr(permission, 0x0012).value()[1], 1);
    // The channel number 0x4000 in two bytes, then two reserved ones. ChannelData starts with the
    // same number.
    EXPECT_EQ(Attr(channel, 0x000C), (std::vector<std::uint8_t>{0x40, 0, 0, 0}));
    EXPECT_EQ(Attr(channel, 0x0012), Xor(PeerRelayed));

    // Before the channel is bound, a Send indication; after, ChannelData.
    const std::vector<std::uint8_t> payload{0x80, 1, 2, 3, 4};
    const auto indication = c.Wrap(payload);
    EXPECT_EQ(indication[0] << 8 | indication[1], 0x0016);
    EXPECT_EQ(Attr(indication, 0x0013), payload);
    EXPECT_EQ(Attr(indication, 0x0012), Xor(PeerRelayed));

    c.Offer(Build({0x0108, {}, Key}, IdOf(permission)), Server, 30);
    c.Offer(Build({0x0109, {}, Key}, IdOf(channel)), Server, 30);
    EXPECT_TRUE(c.Permitted(Relayed.Address));
    EXPECT_TRUE(c.Bound());
    // Channel, length and the 5 bytes as they are: 4 bytes of header and no padding, which TURN
    // does not require over UDP.
    EXPECT_EQ(c.Wrap(payload), (std::vector<std::uint8_t>{0x40, 0x00, 0, 5, 0x80, 1, 2, 3, 4}));

    // What the relay brings: ChannelData on our channel, a Data indication
    // from a permitted address; the rest is the server's and dropped.
    const std::vector<std::uint8_t> padded{0x40, 0x00, 0, 3, 7, 8, 9, 0};
    const struct {
        const char* what;
        std::vector<std::uint8_t> datagram;
        Kind kind;
        std::size_t bytes = 0;
    } incoming[] = {
        {"channel data", {0x40, 0x00, 0, 3, 7, 8, 9}, Kind::Data, 3},
        {"channel data with its padding", padded, Kind::Data, 3},
        {"channel data longer than the datagram", {0x40, 0x00, 0, 9, 7, 8, 9}, Kind::Control},
        {"channel data with more than its padding", {0x40, 0x00, 0, 1, 7, 8, 9, 0, 0}, Kind::Control},
        {"another channel", {0x40, 0x01, 0, 3, 7, 8, 9}, Kind::Control},
        {"a data indication", Build({0x0017, {{0x0012, Xor(PeerRelayed)}, {0x0013, {5, 6}}}}, IdOf(permission)), Kind::Data, 2},
        {"a data indication from an address not permitted", Build({0x0017, {{0x0012, Xor({0x0A000001, 5})}, {0x0013, {5, 6}}}}, IdOf(permission)), Kind::Control},
        {"a data indication without data", Build({0x0017, {{0x0012, Xor(PeerRelayed)}}}, IdOf(permission)), Kind::Control},
        {"neither STUN nor channel data", {0x80, 0, 1, 2}, Kind::Control},
    };
    for (const auto& i : incoming) {
        SCOPED_TRACE(i.what);
        const auto f = c.Offer(i.datagram, Server, 40);
        EXPECT_EQ(f.Kind, i.kind);
        EXPECT_EQ(f.Payload.size(), i.bytes);
    }

    // Kept up: the allocation a minute before its 600 s, the permission
    // within its 300 s, the channel within its 600 s.
    std::vector<unsigned> methods;
    for (std::uint32_t now = 40; now < 600000; now += 1000)
        for (const auto& d : c.Due(now)) {
            methods.push_back(d[1]);
            // A success has the request's method with 0x0100 added, so 0x04 is answered by 0x0104.
            // Only the Refresh is given a new lifetime. Answering in the same tick keeps resends
            // out of the counts below.
            c.Offer(Build({0x0100u | d[1], d[1] == 0x04 ? std::vector<TAttr>{{0x000D, U32(600)}} : std::vector<TAttr>{}, Key}, IdOf(d)), Server, now);
        }
    EXPECT_EQ(std::count(methods.begin(), methods.end(), 0x04), 1);  // at 540 s
    EXPECT_EQ(std::count(methods.begin(), methods.end(), 0x08), 2);  // at 240 s, 480 s
    EXPECT_EQ(std::count(methods.begin(), methods.end(), 0x09), 1);  // at 480 s
    EXPECT_EQ(c.State(), State::Allocated);

    // Giving the allocation up is a signed Refresh with a lifetime of zero. The client is Released
    // without waiting for the answer, and even 100 s later it has nothing more to send.
    c.Release(600000);
    due = c.Due(600000);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0][1], 0x04);
    EXPECT_EQ(Attr(due[0], 0x000D), U32(0));
    EXPECT_TRUE(Attr(due[0], 0x0008));
    EXPECT_EQ(c.State(), State::Released);
    EXPECT_TRUE(c.Due(700000).empty());
}
