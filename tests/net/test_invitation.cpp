// SPDX-License-Identifier: MIT
#include "net/invitation.h"
#include "net/session.h"
#include "tests/net/servicewait.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace net;

namespace {
// Addresses here are 32-bit values in host byte order, top byte first, so 0xCB is the leading 203.
// These three constants are shared by the tests below, and the expected texts spell them out, so
// changing one means changing those strings too.
const TJoinCode Code{'K', '7', 'M', 'Q', 'X', '2'};
const TEndpoint Public{0xCB007101, 41656};  // 203.0.113.1
const TEndpoint Home{0xC0A80114, 27960};    // 192.168.1.20
} // namespace

TEST(Invitation, WrittenAndReadBackAsTextAndLink)
{
    // The third member is the relay; with nullopt the text has no ";relay=" part at all.
    const TInvitation invitation{Code, {Public, Home}, std::nullopt};
    EXPECT_EQ(ToText(invitation), "zarnok:K7MQX2@203.0.113.1:41656,192.168.1.20:27960");
    EXPECT_EQ(ToText(invitation, true), "zarnok://K7MQX2@203.0.113.1:41656,192.168.1.20:27960");
    // The parser returns an optional, so comparing it with the invitation also fails when the text
    // is refused.
    EXPECT_EQ(ParseInvitation(ToText(invitation)), invitation);
    EXPECT_EQ(ParseInvitation(ToText(invitation, true)), invitation);
    // The relay is written after the endpoint list and is not one of the endpoints: Public appears
    // once, behind ";relay=".
    const TInvitation relayed{Code, {Home}, Public};
    EXPECT_EQ(ToText(relayed), "zarnok:K7MQX2@192.168.1.20:27960;relay=203.0.113.1:41656");
    EXPECT_EQ(ParseInvitation(ToText(relayed, true)), relayed);
}

TEST(Invitation, GoodAndHostileTexts)
{
    // Each row is judged alone. The good rows fix what is tolerated: spaces and line ends around
    // the text, either letter case, both scheme forms, ports up to 65535 and four endpoints. Most
    // bad rows differ from a good one in a single detail, so a row that starts to pass points at
    // the check that was lost.
    const struct {
        const char* text;
        bool good;
    } cases[] = {
        {"zarnok:K7MQX2@203.0.113.1:41656", true},
        {"  ZARNOK://k7mqx2@203.0.113.1:41656\r\n", true},
        {"zarnok:K7MQX2@203.0.113.1:1,10.0.0.2:65535,10.0.0.3:2,10.0.0.4:3", true},
        {"zarnok:K7MQX2@10.0.0.2:27960;relay=203.0.113.100:49152", true},
        {"zarnok:K7MQX2@10.0.0.2:27960;relay=", false},
        {"zarnok:K7MQX2@10.0.0.2:27960;relay=turn.example.org:3478", false},
        {"zarnok:K7MQX2@10.0.0.2:27960;relay=203.0.113.100:49152,10.0.0.3:1", false},
        {"zarnok:K7MQX2@10.0.0.2:27960;relay=203.0.113.100:49152;relay=203.0.113.100:49153", false},
        {"zarnok:K7MQX2@;relay=203.0.113.100:49152", false},
        {"zarnok:K7MQX2@10.0.0.2:27960;other=203.0.113.100:49152", false},
        {"", false},
        {"zarnok:", false},
        {"zarnok:K7MQX2", false},
        {"zarnok:K7MQX2@", false},
        {"K7MQX2@203.0.113.1:41656", false},
        {"http://K7MQX2@203.0.113.1:41656", false},
        {"zarnok:///K7MQX2@203.0.113.1:41656", false},
        {"zarnok:K7MQX@203.0.113.1:41656", false},            // code too short
        {"zarnok:K7MQX22@203.0.113.1:41656", false},          // too long
        {"zarnok:K7MQX1@203.0.113.1:41656", false},           // 1 is not in the alphabet
        {"zarnok:K7-QX2@203.0.113.1:41656", false},
        {"zarnok:K7MQX2@203.0.113.1", false},                 // no port
        {"zarnok:K7MQX2@203.0.113.1:0", false},
        {"zarnok:K7MQX2@203.0.113.1:65536", false},
        {"zarnok:K7MQX2@203.0.113.1:041656", false},          // written two ways
        {"zarnok:K7MQX2@203.0.113.01:41656", false},
        {"zarnok:K7MQX2@203.0.113.256:41656", false},
        {"zarnok:K7MQX2@203.0.113:41656", false},
        {"zarnok:K7MQX2@203.0.113.1.5:41656", false},
        {"zarnok:K7MQX2@host.example.org:41656", false},      // no names to look up
        {"zarnok:K7MQX2@0.0.0.0:41656", false},
        {"zarnok:K7MQX2@224.0.0.1:41656", false},             // multicast
        {"zarnok:K7MQX2@255.255.255.255:41656", false},
        {"zarnok:K7MQX2@203.0.113.1:+41656", false},
        {"zarnok:K7MQX2@203.0.113.1: 41656", false},
        {"zarnok:K7MQX2@203.0.113.1:41656,", false},
        {"zarnok:K7MQX2@203.0.113.1:41656,,10.0.0.2:1", false},
        {"zarnok:K7MQX2@203.0.113.1:41656,203.0.113.1:41656", false},
        {"zarnok:K7MQX2@10.0.0.1:1,10.0.0.2:1,10.0.0.3:1,10.0.0.4:1,10.0.0.5:1", false},
        {"zarnok:K7MQX2@203.0.113.1:41656/", false},
        {"zarnok:K7MQX2@203.0.113.1:41656 extra", false},
        {"zarnok:K7MQX2@203.0.113.1:41656\x1b]0;x\x07", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Declared inside the loop so that it starts empty for each row; a reason left from an
        // earlier row would spoil the check that good texts give none.
        std::string why;
        const auto invitation = ParseInvitation(c.text, &why);
        EXPECT_EQ(invitation.has_value(), c.good) << why;
        EXPECT_EQ(why.empty(), c.good);
    }
    // The length of 32 keeps the trailing NUL in the string: the text before it is 31 characters
    // and is the first good row above. Without the length the string would end at the NUL and be
    // accepted.
    EXPECT_FALSE(ParseInvitation(std::string("zarnok:K7MQX2@203.0.113.1:41656\0", 32)));
    // A port of 200 digits fits no integer type, so it must be refused without wrapping round to a
    // valid number.
    EXPECT_FALSE(ParseInvitation("zarnok:K7MQX2@10.0.0.1:" + std::string(200, '1')));
    // Where an address or an invitation may be typed, the scheme tells which.
    EXPECT_TRUE(LooksLikeInvitation(" Zarnok://nonsense"));
    EXPECT_FALSE(LooksLikeInvitation("192.0.2.7:4000"));
    // The scheme's letters alone are not enough, since a host name may begin with them.
    EXPECT_FALSE(LooksLikeInvitation("zarnok.example.org"));
}

TEST(Invitation, HostPutsTheMappingFirstAndSkipsWhatCannotBeReached)
{
    // With no mapping, each local address is paired with the given port, in the order passed.
    const auto plain = HostInvitation(Code, 27960, std::nullopt, {Home.Address, 0x0A000002});
    EXPECT_EQ(plain.Endpoints, (std::vector<TEndpoint>{Home, {0x0A000002, 27960}}));
    // Six addresses, one of them zero, leave five, and the mapping makes six candidates, so the
    // list has to be cut to MaxEndpoints.
    const auto mapped =
        HostInvitation(Code, 27960, Public, {Home.Address, 0, 0x0A000002, 0x0A000003, 0x0A000004, 0x0A000005});
    EXPECT_EQ(mapped.Endpoints.size(), TInvitation::MaxEndpoints);
    EXPECT_EQ(mapped.Endpoints.front(), Public);
    EXPECT_EQ(mapped.Endpoints[1], Home);
    // This also shows that the zero address was dropped, because the parser refuses an endpoint
    // with that address.
    EXPECT_EQ(ParseInvitation(ToText(mapped)), mapped);
}

// The joiner tries every endpoint of the invitation at once: one where
// nothing answers (a socket that never speaks) holds nothing up, and is let
// go once the host has answered at another.
TEST(Invitation, JoinsAtWhicheverEndpointAnswers)
{
    std::string error;
    TSessionSetup setup;
    setup.GameVersion = "1.0";
    setup.JoinCode = Code;
    // Port 0 lets the system choose a free one; host->Port() gives it below.
    auto host = TNetSession::Host(0, setup, &error);
    ASSERT_TRUE(host) << error;
    // Bound but never read, so packets sent to it vanish without a reply. A closed port could
    // instead report an error at once, which would be an easier case.
    const int silent = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    socklen_t size = sizeof at;
    // The bind asked for port 0, so the real port is known only after this call.
    getsockname(silent, reinterpret_cast<sockaddr*>(&at), &size);

    // The silent endpoint comes first, so a joiner that waited on each in turn would meet it
    // before the host.
    const TInvitation sent{Code, {{0x7F000001, ntohs(at.sin_port)}, {0x7F000001, host->Port()}}, std::nullopt};
    const auto got = ParseInvitation(ToText(sent, true));
    ASSERT_TRUE(got);
    auto joiner = TNetSession::Join(got->Endpoints, setup, &error);
    ASSERT_TRUE(joiner) << error;
    // Both sessions run on this one thread and progress only when serviced, so both are passed in.
    EXPECT_TRUE(Until([&] { return joiner->State() == TNetSession::TState::Playing &&
                                   host->State() == TNetSession::TState::Playing; },
                      {host.get(), joiner.get()}, 20000))
        << int(joiner->EndKind());
    // Reaching Playing is not enough: the attempt at the silent endpoint must have been released
    // too.
    EXPECT_EQ(joiner->ConnectionsInUse(), 1u);
    close(silent);
}
