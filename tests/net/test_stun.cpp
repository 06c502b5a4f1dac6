// SPDX-License-Identifier: MIT
#include "net/stun.h"
#include "tests/net/stunserver.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace net::stun;
using net::TEndpoint;

namespace {

// The transaction id that Message writes by default and that the tests hand to the parser. Its
// twelve bytes all differ, so an id read from the wrong offset cannot match by luck.
const TTransactionId Id{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// Appends v in network byte order, high byte first; bits above the low 16 are dropped.
void Put16(std::vector<std::uint8_t>& m, unsigned v)
{
    m.push_back(std::uint8_t(v >> 8));
    m.push_back(std::uint8_t(v));
}

// One attribute for Message to encode. LengthDelta shifts only the length that is written, not the
// bytes that follow, so a Value of 8 bytes with a delta of 200 claims 208.
struct TAttr {
    unsigned Type;
    std::vector<std::uint8_t> Value;
    int LengthDelta = 0;  // a length field that lies
};

std::vector<std::uint8_t> XorAddress(std::uint32_t address, std::uint16_t port, std::uint8_t family = 1)
{
    const std::uint32_t x = address ^ MagicCookie;
    const unsigned p = port ^ (MagicCookie >> 16);
    return {0, family, std::uint8_t(p >> 8), std::uint8_t(p), std::uint8_t(x >> 24), std::uint8_t(x >> 16),
            std::uint8_t(x >> 8), std::uint8_t(x)};
}

// Encodes a whole STUN message separately from the code under test. The body is built first
// because the header carries its size; type, cookie and id can each be set wrong for the bad
// cases.
std::vector<std::uint8_t> Message(unsigned type, const std::vector<TAttr>& attrs, const TTransactionId& id = Id,
                                  std::uint32_t cookie = MagicCookie)
{
    std::vector<std::uint8_t> body;
    for (const auto& a : attrs) {
        Put16(body, a.Type);
        Put16(body, unsigned(int(a.Value.size()) + a.LengthDelta));
        body.insert(body.end(), a.Value.begin(), a.Value.end());
        // Pads to a multiple of four, which the attribute's own length leaves out: a value of 3
        // bytes says 3 and takes 4. Counting from the start of the body works because the header
        // is 20 bytes, itself a multiple of four.
        while (body.size() % 4)
            body.push_back(0);
    }
    std::vector<std::uint8_t> m;
    Put16(m, type);
    Put16(m, unsigned(body.size()));
    for (int shift = 24; shift >= 0; shift -= 8)
        m.push_back(std::uint8_t(cookie >> shift));
    m.insert(m.end(), id.begin(), id.end());
    m.insert(m.end(), body.begin(), body.end());
    return m;
}

constexpr std::uint32_t Mapped = 0xCB007101;  // 203.0.113.1
const auto Good = XorAddress(Mapped, 41656);
// An IPv6 mapping: 4 bytes of family and port, then 16 of address, all zero but the family, 2.
const auto Ipv6 = [] {
    std::vector<std::uint8_t> v(20, 0);
    v[1] = 2;
    return v;
}();

} // namespace

TEST(Stun, RequestIsABindingWithCookieAndId)
{
    const auto r = BindingRequest(Id);
    ASSERT_EQ(r.size(), HeaderBytes);
    EXPECT_EQ(r, Message(0x0001, {}));
    EXPECT_TRUE(LooksLikeStun(r));
    EXPECT_NE(NewTransactionId(), NewTransactionId());
}

TEST(Stun, AnswersGoodAndHostile)
{
    using K = TBindingAnswer::TKind;
    // 20 bytes of header and 12 of attribute make 32; cut to 28, the header still claims a body of
    // 12.
    auto truncated = Message(0x0101, {{0x0020, Good}});
    truncated.resize(truncated.size() - 4);
    auto lyingLength = Message(0x0101, {{0x0020, Good}});
    // Byte 3 is the low byte of the body length: 12 becomes 16, with only 12 bytes there.
    lyingLength[3] += 4;
    auto topBits = Message(0x0101, {{0x0020, Good}});
    // A STUN message begins with two zero bits; this sets one of them, leaving the cookie and id
    // intact.
    topBits[0] |= 0x40;
    TTransactionId other = Id;
    other[11] ^= 1;
    // NotOurs is expected where the header does not fit this transaction, Broken where it does but
    // the contents are unusable. Types below 0x8000 must be understood, so 0x7001 spoils an
    // otherwise good answer while 0x8022 does not. The mapping to port 0 carries 0x2112 on the
    // wire and is zero only once the XOR is undone.
    const struct {
        const char* what;
        std::vector<std::uint8_t> datagram;
        K kind;
    } cases[] = {
        {"success", Message(0x0101, {{0x0020, Good}}), K::Mapped},
        {"success with a fingerprint and software", Message(0x0101, {{0x8022, {'x', 'y', 'z'}}, {0x0020, Good}, {0x8028, {0, 0, 0, 0}}}), K::Mapped},
        {"IPv6 mapping before the IPv4 one", Message(0x0101, {{0x0020, Ipv6}, {0x0020, Good}}), K::Mapped},
        {"error response", Message(0x0111, {{0x0009, {0, 0, 4, 20}}}), K::Error},
        {"empty", {}, K::NotOurs},
        {"shorter than a header", std::vector<std::uint8_t>(19, 0), K::NotOurs},
        {"an ENet datagram", {0x80, 0x00, 0x12, 0x34, 0x82, 0xFF, 0x00, 0x01}, K::NotOurs},
        {"wrong cookie", Message(0x0101, {{0x0020, Good}}, Id, 0x2112A443), K::NotOurs},
        {"top bits set", topBits, K::NotOurs},
        {"length past the datagram", lyingLength, K::NotOurs},
        {"datagram cut short", truncated, K::NotOurs},
        {"another transaction", Message(0x0101, {{0x0020, Good}}, other), K::NotOurs},
        {"a request, not an answer", Message(0x0001, {{0x0020, Good}}), K::Broken},
        {"no mapping", Message(0x0101, {}), K::Broken},
        {"only an IPv6 mapping", Message(0x0101, {{0x0020, Ipv6}}), K::Broken},
        {"attribute longer than the message", Message(0x0101, {{0x0020, Good, 200}}), K::Broken},
        {"attribute length at its maximum", Message(0x0101, {{0x0020, Good, 0xFFFF - 8}}), K::Broken},
        {"mapping too long", Message(0x0101, {{0x0020, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}}), K::Broken},
        {"mapping too short", Message(0x0101, {{0x0020, {0, 1, 0, 0}}}), K::Broken},
        {"mapping of an unknown family", Message(0x0101, {{0x0020, XorAddress(Mapped, 1, 3)}}), K::Broken},
        {"mapping to port 0", Message(0x0101, {{0x0020, XorAddress(Mapped, 0)}}), K::Broken},
        {"unknown required attribute", Message(0x0101, {{0x0020, Good}, {0x7001, {1, 2, 3, 4}}}), K::Broken},
        {"error code cut short", Message(0x0111, {{0x0009, {0, 0}}}), K::Broken},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto a = ParseBindingAnswer(c.datagram, Id);
        EXPECT_EQ(a.Kind, c.kind) << a.Why;
        if (c.kind == K::Mapped) {
            EXPECT_EQ(a.Mapped.Address, Mapped);
        }
    }
    // These two pick cases by position: 0 must stay the plain success and 3 the error response,
    // whose bytes 4 and 20 read as 4 * 100 + 20 = 420.
    EXPECT_EQ(ParseBindingAnswer(cases[0].datagram, Id).Mapped, (TEndpoint{Mapped, 41656}));
    EXPECT_EQ(ParseBindingAnswer(cases[3].datagram, Id).ErrorCode, 420);
}

TEST(Stun, ResendsOnTheRfcScheduleThenFails)
{
    const TEndpoint server{0x7F000001, 3478};
    TBindingTransaction t(server, 1000, Id);
    std::vector<std::uint32_t> sends;
    // The clock is simulated and starts at 1000, so the times must count from the start given and
    // not from zero. Nothing but SendDue is told the time, so it must also be what gives up; if it
    // never did, this loop would not end. Steps of 50 land exactly on each expected send.
    for (std::uint32_t now = 1000; t.State() == TBindingTransaction::TState::Waiting; now += 50)
        if (t.SendDue(now))
            sends.push_back(now - 1000);
    EXPECT_EQ(sends, (std::vector<std::uint32_t>{0, 500, 1500, 3500, 7500, 15500, 31500}));
    EXPECT_EQ(t.State(), TBindingTransaction::TState::Failed);
    EXPECT_FALSE(t.Failure().empty());
}

TEST(Stun, OnlyTheServersAnswerToOurTransactionEndsIt)
{
    // Address and port must both match the server's, so each is varied alone below.
    const TEndpoint server{0x7F000001, 3478};
    TBindingTransaction t(server, 0, Id);
    ASSERT_TRUE(t.SendDue(0));
    const auto good = Message(0x0101, {{0x0020, Good}});
    TTransactionId other = Id;
    other[0] ^= 0x80;
    // From elsewhere, another transaction's, broken: all ignored, the
    // schedule goes on.
    EXPECT_FALSE(t.Offer(good, {0x7F000002, 3478}));
    EXPECT_FALSE(t.Offer(good, {0x7F000001, 3479}));
    EXPECT_FALSE(t.Offer(Message(0x0101, {{0x0020, Good}}, other), server));
    // True here although the state stays Waiting: the return value says the datagram belonged to
    // this transaction, not that it settled it.
    EXPECT_TRUE(t.Offer(Message(0x0101, {}), server));
    EXPECT_EQ(t.State(), TBindingTransaction::TState::Waiting);
    // The second send still falls at 500, so the broken answer neither moved nor stopped the
    // schedule.
    EXPECT_TRUE(t.SendDue(500));
    EXPECT_TRUE(t.Offer(good, server));
    EXPECT_EQ(t.State(), TBindingTransaction::TState::Mapped);
    EXPECT_EQ(t.Mapped(), (TEndpoint{Mapped, 41656}));
    // Far past the last scheduled send, and still nothing is due nor does the mapping turn into a
    // failure.
    EXPECT_FALSE(t.SendDue(100000));
}

TEST(Stun, ServerNamesAreCheckedAndPortsDefault)
{
    std::string error;
    EXPECT_EQ(ResolveServer("127.0.0.1", &error), (TEndpoint{0x7F000001, 3478}));
    EXPECT_EQ(ResolveServer("127.0.0.1:5349", &error), (TEndpoint{0x7F000001, 5349}));
    // Port 65536 is one past what 16 bits hold and would wrap to 0; 34x has digits a lenient
    // parser would accept.
    for (const char* bad : {"", ":3478", "127.0.0.1:", "127.0.0.1:0", "127.0.0.1:65536", "127.0.0.1:34x",
                            "a b", "host;rm", "\x1b]0;x"}) {
        // Cleared each time, or a message left by the previous name would satisfy the check below.
        error.clear();
        EXPECT_FALSE(ResolveServer(bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

// The request leaves from ENet's own socket, the answer comes back through
// its intercept (after a racing answer for another transaction, which may
// not count), and ENet's own connection on that socket goes on as before.
TEST(Stun, LearnsTheMappingThroughAnENetHostThatAlsoConnects)
{
    ASSERT_EQ(enet_initialize(), 0);
    TTestStunServer server(true);
    ENetAddress any{ENET_HOST_ANY, 0};
    ENetHost* game = enet_host_create(&any, 2, 2, 0, 0);
    ENetHost* other = enet_host_create(nullptr, 1, 2, 0, 0);
    ASSERT_TRUE(game && other);
    ENetAddress toGame{};
    enet_address_set_host(&toGame, "127.0.0.1");
    // The host was bound to port 0, so the system chose the port; ENet stores the real one in the
    // host's address.
    toGame.port = game->address.port;
    // This only queues the connection; the packets go out when the host is serviced in the loop
    // below.
    enet_host_connect(other, &toGame, 2, 0);

    bool connected = false;
    {
        // The block ends this object's life while the game host still exists, so that the
        // intercept can be checked after it and before the host is destroyed.
        TStunOverENet stun(game, server.Endpoint());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Waits for the mapping and the connection both, in whichever order they come. Both hosts
        // and the server take turns on this one thread, hence the zero timeouts: a wait in one
        // would hold up the others.
        while ((stun.Transaction().State() == TBindingTransaction::TState::Waiting || !connected) &&
               std::chrono::steady_clock::now() < deadline) {
            stun.Service();
            ENetEvent e;
            while (enet_host_service(game, &e, 0) > 0)
                connected |= e.type == ENET_EVENT_TYPE_CONNECT;
            // The events are of no interest, but without this servicing the other host would never
            // finish its side of the handshake.
            while (enet_host_service(other, &e, 0) > 0) {
            }
            server.Answer();
            std::this_thread::yield();
        }
        ASSERT_EQ(stun.Transaction().State(), TBindingTransaction::TState::Mapped);
        // Over loopback no address is translated, so the mapping must equal the game socket's own
        // port; a request sent from another socket would show a different one.
        EXPECT_EQ(stun.Transaction().Mapped(), (TEndpoint{0x7F000001, game->address.port}));
        EXPECT_TRUE(connected);
        // Not exactly one, since a slow run may reach a resend.
        EXPECT_GE(server.Requests(), 1);
        EXPECT_NE(game->intercept, nullptr);
    }
    // The intercept must be gone with the object, or ENet would go on calling into it.
    EXPECT_EQ(game->intercept, nullptr);
    enet_host_destroy(other);
    enet_host_destroy(game);
}
