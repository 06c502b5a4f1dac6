// SPDX-License-Identifier: MIT
#include "net/portmap.h"

#include <gtest/gtest.h>

#include <functional>

using namespace net::portmap;
using net::TEndpoint;

namespace {

// Granted takes the present time in ms and a lifetime in seconds, and gives back absolute times in
// ms. Renewal falls at half the lifetime but not under a second after the grant: 3 s gives 1500
// ms, while 1 s would give 500 and is raised to 1000, the very moment it expires.
TEST(Lease, RenewsAtHalfItsLifetimeAndNeverInALoop)
{
    struct TCase {
        std::uint32_t Seconds;
        std::uint64_t Renew, Expires;  // after the grant, ms
    } cases[] = {
        {1200, 600000, 1200000},
        {7200, 3600000, 7200000},
        // A router granting a second is asked again a second later, not
        // at once and over and over.
        {1, 1000, 1000},
        {3, 1500, 3000},
        // Longer than a day counts as a day: renewed within half of one.
        {0xFFFFFFFF, 43200000, 86400000},
    };
    for (const auto& c : cases) {
        // The grant is made at 5000 and not at 0, so a time left relative to the grant fails the
        // test: 1200 s must give 605000 and 1205000.
        const auto l = TLease::Granted(5000, c.Seconds);
        EXPECT_FALSE(l.Permanent) << c.Seconds;
        EXPECT_EQ(l.RenewMs, 5000 + c.Renew) << c.Seconds;
        EXPECT_EQ(l.ExpiresMs, 5000 + c.Expires) << c.Seconds;
    }
    // A UPnP router that grants only leases for good: nothing to renew,
    // and a failure of one is not retried.
    const auto forGood = TLease::Granted(5000, 0);
    // A lifetime of 0 means permanent here, so a caller has to look at Permanent before it uses
    // the two times.
    EXPECT_TRUE(forGood.Permanent);
    EXPECT_FALSE(forGood.RetryAfterFailure(6000));
}

// A retry is due half of the remaining time later. At 600000 there are 600000 ms left, so the next
// try is at 900000; at 1100000 there are 100000 left, which gives 1150000.
TEST(Lease, FailedRenewalsAreRetriedSoonerUntilTheLeaseRunsOut)
{
    const auto l = TLease::Granted(0, 1200);  // expires at 1,200,000
    // Half of what is left each time, the last try as it runs out.
    EXPECT_EQ(l.RetryAfterFailure(600000), 900000u);
    EXPECT_EQ(l.RetryAfterFailure(1100000), 1150000u);
    // Half of the 500 ms left would be under the shortest wait, so the try moves to the expiry
    // itself. From the expiry on the result is empty, which tells the caller to stop.
    EXPECT_EQ(l.RetryAfterFailure(1199500), 1200000u);
    EXPECT_FALSE(l.RetryAfterFailure(1200000));
    EXPECT_FALSE(l.RetryAfterFailure(5000000));
    // Follow the chain from the first renewal: it ends, and never in a
    // loop of tries less than a second apart (but the last).
    std::uint64_t t = l.RenewMs;
    int tries = 0;
    // The loop ends on an empty result, not on a time of 0. Each time fed back in is the one just
    // returned, as if every try failed at once.
    while (const auto next = l.RetryAfterFailure(t)) {
        ASSERT_GT(*next, t);
        // The last wait is cut off by the expiry and may be shorter than the minimum, so it is
        // exempt.
        if (*next != l.ExpiresMs) {
            EXPECT_GE(*next - t, TLease::MinWaitMs);
        }
        t = *next;
        // Halving 600000 ms about ten times leaves less than a second, so 40 tries is ample, and a
        // chain that does not shrink fails here and does not hang.
        ASSERT_LT(++tries, 40);
    }
    EXPECT_EQ(t, l.ExpiresMs);
}

// --- PCP

const pcp::TNonce Nonce{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// BuildMap writes this request and ParseMapAnswer matches answers against it, so both must be
// given the same fields. A lifetime of 0 makes it a removal.
pcp::TMapRequest Request(std::uint32_t lifetime = 1200)
{
    pcp::TMapRequest r;
    r.Client = 0x0A010002;  // 10.1.0.2
    r.InternalPort = 27960;
    r.SuggestedPort = 27960;
    r.Lifetime = lifetime;
    r.Nonce = Nonce;
    return r;
}

TEST(Pcp, MapRequestIsLaidOutAsTheRouterReadsIt)
{
    // Numbers go out with the high byte first: 27960 is 0x6D38. The tests below change bytes by
    // offset: lifetime at 4, nonce at 24, protocol at 36, inside port at 40, outside port at 42,
    // outside address at 44, 60 bytes in all.
    const std::vector<std::uint8_t> expected = {
        2, 1, 0, 0,                 // version 2, a request, MAP
        0, 0, 0x04, 0xB0,           // 1200 s
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 10, 1, 0, 2,  // ::ffff:10.1.0.2
        1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12,                  // nonce
        17, 0, 0, 0,                // UDP
        0x6D, 0x38, 0x6D, 0x38,     // 27960 inside, 27960 wished for outside
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0,   // any outside address
    };
    EXPECT_EQ(pcp::BuildMap(Request()), expected);
    // Removal: the same with lifetime 0.
    auto removal = expected;
    // 1200 is 0x04B0, so the upper two bytes of the lifetime are 0 already.
    removal[6] = removal[7] = 0;
    EXPECT_EQ(pcp::BuildMap(Request(0)), removal);
}

// The router's answer to Request(), as it would send it; each case spoils
// it in one way.
std::vector<std::uint8_t> Answer()
{
    // Starting from the request carries over the nonce, protocol and inside port that an answer
    // must repeat, and also the ::ffff: prefix in front of the outside address.
    auto a = pcp::BuildMap(Request());
    // The top bit marks an answer; the low bits still say MAP.
    a[1] = 0x81;
    a[3] = pcp::Success;
    a[4] = 0, a[5] = 0, a[6] = 0x02, a[7] = 0x58;  // 600 s granted
    std::fill(a.begin() + 8, a.begin() + 24, 0);    // epoch and reserved
    a[42] = 0x9C, a[43] = 0x40;                      // 40000 outside
    a[56] = 203, a[57] = 0, a[58] = 113, a[59] = 1;  // 203.0.113.1
    return a;
}

// Each case changes a good answer in one respect, so its outcome can be laid to that change. The
// size cases keep apart two rules: 1104 bytes is a whole number of words and fails for its size
// alone, while one byte more than 60 fails for its alignment.
TEST(Pcp, AnswersAreTakenOnlyWhenTheyAreOursAndWhole)
{
    using K = pcp::TMapAnswer::TKind;
    struct TCase {
        const char* What;
        std::function<void(std::vector<std::uint8_t>&)> Spoil;
        K Kind;
        // Stays 0 for the NAT-PMP refusal too: that datagram has a 1 in its own result field, but
        // it is not passed on as a PCP result.
        std::uint8_t Result = 0;
    } cases[] = {
        {"the grant", [](auto&) {}, K::Mapped},
        {"with an option after", [](auto& a) { a.insert(a.end(), {0x80, 0, 0, 0}); }, K::Mapped},
        {"empty", [](auto& a) { a.clear(); }, K::NotOurs},
        {"one byte short", [](auto& a) { a.pop_back(); }, K::NotOurs},
        {"not a whole word longer", [](auto& a) { a.push_back(0); }, K::NotOurs},
        {"larger than PCP allows", [](auto& a) { a.resize(1104); }, K::NotOurs},
        {"our own request echoed", [](auto& a) { a[1] = 0x01; }, K::NotOurs},
        {"an ANNOUNCE", [](auto& a) { a[1] = 0x80; }, K::NotOurs},
        {"a PEER answer", [](auto& a) { a[1] = 0x82; }, K::NotOurs},
        {"another nonce", [](auto& a) { a[30] ^= 1; }, K::NotOurs},
        {"another inside port", [](auto& a) { a[41] ^= 1; }, K::NotOurs},
        {"TCP", [](auto& a) { a[36] = 6; }, K::NotOurs},
        {"an unknown version", [](auto& a) { a[0] = 3; }, K::NotOurs},
        {"refused", [](auto& a) { a[3] = pcp::NotAuthorized; }, K::Refused, pcp::NotAuthorized},
        {"out of ports", [](auto& a) { a[3] = pcp::NoResources; }, K::Refused, pcp::NoResources},
        {"address mismatch", [](auto& a) { a[3] = pcp::AddressMismatch; }, K::Refused, pcp::AddressMismatch},
        {"version 2 unsupported", [](auto& a) { a[3] = pcp::UnsuppVersion; }, K::OldVersion, pcp::UnsuppVersion},
        {"a NAT-PMP router's refusal of version 2",
         [](auto& a) { a = {0, 0x81, 0, 1, 0, 0, 0x10, 0}; }, K::OldVersion},
        {"a NAT-PMP router saying something else", [](auto& a) { a = {0, 0x81, 0, 3, 0, 0, 0x10, 0}; },
         K::NotOurs},
        {"a NAT-PMP request", [](auto& a) { a = {0, 1, 0, 1}; }, K::NotOurs},
        {"an outside address not IPv4", [](auto& a) { a[46] = 0x20; }, K::NotOurs},
        {"outside address 0.0.0.0", [](auto& a) { std::fill(a.begin() + 56, a.end(), 0); }, K::NotOurs},
        {"a multicast outside address", [](auto& a) { a[56] = 239; }, K::NotOurs},
        {"outside port 0", [](auto& a) { a[42] = a[43] = 0; }, K::NotOurs},
        {"a grant of no time", [](auto& a) { a[6] = a[7] = 0; }, K::NotOurs},
    };
    for (const auto& c : cases) {
        // A fresh answer each time, since Spoil changes it in place.
        auto datagram = Answer();
        c.Spoil(datagram);
        const auto a = pcp::ParseMapAnswer(datagram, Request());
        EXPECT_EQ(a.Kind, c.Kind) << c.What;
        // Result is compared just for the kinds that carry a reason.
        if (c.Kind == K::Refused || c.Kind == K::OldVersion) {
            EXPECT_EQ(a.Result, c.Result) << c.What;
        }
    }
    const auto grant = pcp::ParseMapAnswer(Answer(), Request());
    EXPECT_EQ(grant.External, (TEndpoint{0xCB007101, 40000}));
    EXPECT_EQ(grant.Lifetime, 600u);
}

TEST(Pcp, RemovalIsConfirmedByASuccessOfNoTime)
{
    auto a = Answer();
    a[4] = a[5] = a[6] = a[7] = 0;
    // Clears the outside port and the whole address, prefix included, which would make an ordinary
    // grant NotOurs.
    std::fill(a.begin() + 42, a.end(), 0);
    EXPECT_EQ(pcp::ParseMapAnswer(a, Request(0)).Kind, pcp::TMapAnswer::TKind::Mapped);
    // The same bytes are refused when a mapping was asked for: whether a lifetime of 0 is good
    // depends on the request.
    EXPECT_EQ(pcp::ParseMapAnswer(a, Request(1200)).Kind, pcp::TMapAnswer::TKind::NotOurs);
}

// AcceptNatPmp returns the outside port, or nothing if the answer is not taken. A confirmed
// removal returns a port of 0, so callers must test for a value and not for a nonzero port.
TEST(NatPmp, OnlyAGrantForOurUdpPortIsTaken)
{
    struct TCase {
        const char* What;
        TNatPmpMapping Answer;
        bool Removing;
        std::optional<std::uint16_t> Port;
    } cases[] = {
        {"the grant", {1, 0, 27960, 40000, 3600}, false, 40000},
        {"the public address's answer", {0, 0, 27960, 40000, 3600}, false, std::nullopt},
        {"a TCP mapping", {2, 0, 27960, 40000, 3600}, false, std::nullopt},
        {"refused", {1, 2, 27960, 40000, 3600}, false, std::nullopt},
        {"out of resources", {1, 4, 27960, 0, 0}, false, std::nullopt},
        {"another port's", {1, 0, 27961, 40000, 3600}, false, std::nullopt},
        {"no outside port", {1, 0, 27960, 0, 3600}, false, std::nullopt},
        {"no time", {1, 0, 27960, 40000, 0}, false, std::nullopt},
        {"a removal confirmed", {1, 0, 27960, 0, 0}, true, 0},
        {"a removal refused", {1, 2, 27960, 0, 0}, true, std::nullopt},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(AcceptNatPmp(c.Answer, 27960, c.Removing, &why), c.Port) << c.What;
        // The reason is filled in exactly when no port is returned.
        EXPECT_EQ(why.empty(), c.Port.has_value()) << c.What;
    }
}

// LocalUrlHost returns the address in the URL if it lies within one of the given networks. The
// host must be four plain decimal numbers: a name, a user part before @, or 0300.0250 (octal for
// 192.168) gives nothing, and so does a URL without a path.
TEST(LocalNetwork, OnlyARouterOnOurOwnNetworkIsAsked)
{
    const std::vector<TNetwork> home = {{0xC0A80114, 0xFFFFFF00}};  // 192.168.1.20/24
    struct TCase {
        const char* Url;
        std::optional<std::uint32_t> Host;
    } cases[] = {
        {"http://192.168.1.1:5000/rootDesc.xml", 0xC0A80101},
        {"http://192.168.1.254/ctl/IPConn", 0xC0A801FE},
        {"http://192.168.2.1:5000/rootDesc.xml", std::nullopt},   // another network
        {"http://203.0.113.9:80/desc.xml", std::nullopt},         // the internet
        {"https://192.168.1.1:5000/rootDesc.xml", std::nullopt},
        {"http://router.lan:5000/rootDesc.xml", std::nullopt},    // a name
        {"http://192.168.1.1@203.0.113.9/desc.xml", std::nullopt},
        {"http://0300.0250.1.1/desc.xml", std::nullopt},          // written another way
        {"http://192.168.1.1", std::nullopt},
        {"http:///desc.xml", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocalUrlHost(c.Url, home), c.Host) << c.Url;
    // With no networks known, even a well-formed private address is turned down.
    EXPECT_FALSE(LocalUrlHost("http://192.168.1.1:5000/", {}));
}

TEST(LocalNetwork, AnOutsideAddressThatIsPrivateMeansAnotherRouter)
{
    struct TCase {
        std::uint32_t Address;
        bool Behind;
    } cases[] = {
        {0x0A000001, true},   // 10.0.0.1
        {0xAC100001, true},   // 172.16.0.1
        {0xAC1FFFFF, true},   // 172.31.255.255
        {0xAC200001, false},  // 172.32.0.1
        {0xC0A80101, true},   // 192.168.1.1
        {0x64400001, true},   // 100.64.0.1, a carrier's
        {0x64800001, false},  // 100.128.0.1
        {0xCB007101, false},  // 203.0.113.1
        {0x00000000, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BehindAnotherRouter(c.Address), c.Behind) << std::hex << c.Address;
}

} // namespace
