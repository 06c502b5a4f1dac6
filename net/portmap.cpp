// SPDX-License-Identifier: MIT
#include "net/portmap.h"

#include "net/playertext.h"
#include "net/stun.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <miniupnpc/upnperrors.h>
#include <natpmp.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace net::portmap {

// Opens a UDP port on the router and keeps it open from a thread of its own. The constructor
// starts a worker that tries PCP and NAT-PMP if it knows a gateway, then UPnP, publishes the
// outcome in a status guarded by its mutex, and sleeps until the lease is due for renewal. The
// destructor only raises a stop flag and hands the thread to a process-wide list; the worker then
// removes its mapping, and a later worker waits a limited time for such removals before it asks
// for its own. The functions ahead of the worker hold the rules for leases, answers and addresses.
const char* MethodName(TMethod m)
{
    switch (m) {
    case TMethod::None:
        break;
    case TMethod::Upnp:
        return "UPnP";
    case TMethod::NatPmp:
        return "NAT-PMP";
    case TMethod::Pcp:
        return "PCP";
    }
    return "";
}

// --- the lease

TLease TLease::Granted(std::uint64_t nowMs, std::uint32_t lifetimeSeconds)
{
    // Times here are NowMs() values in milliseconds, while routers grant seconds. A lifetime of 0
    // means no expiry; both times then keep their defaults and say nothing, so test Permanent
    // first.
    TLease l;
    if (lifetimeSeconds == 0) {
        l.Permanent = true;
        return l;
    }
    const std::uint64_t lifeMs = std::uint64_t(std::min(lifetimeSeconds, MaxLifetimeSeconds)) * 1000;
    l.ExpiresMs = nowMs + lifeMs;
    l.RenewMs = nowMs + std::max<std::uint64_t>(lifeMs / 2, MinWaitMs);
    return l;
}

std::optional<std::uint64_t> TLease::RetryAfterFailure(std::uint64_t nowMs) const
{
    if (Permanent)
        return std::nullopt;
    // Returning here also keeps the unsigned subtraction below from wrapping. With 1800 s left the
    // next try comes after 900 s, the one after that 450 s later, until MinWaitMs is the longer
    // wait.
    if (nowMs >= ExpiresMs)
        return std::nullopt;
    // Half the time that is left, so that a few more tries fit before it
    // runs out, the last one as it runs out; but not in a loop.
    return std::min(ExpiresMs, nowMs + std::max<std::uint64_t>((ExpiresMs - nowMs) / 2, MinWaitMs));
}

// --- PCP

namespace pcp {

// Twelve unpredictable bytes, as a STUN transaction's id is.
TNonce NewNonce() { return stun::NewTransactionId(); }

namespace {
void Put16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = std::uint8_t(v >> 8);
    p[1] = std::uint8_t(v);
}
void Put32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> (24 - 8 * i));
}
std::uint16_t Get16(const std::uint8_t* p) { return std::uint16_t(p[0] << 8 | p[1]); }
std::uint32_t Get32(const std::uint8_t* p)
{
    // The upper bytes are widened before the shift, as a plain byte promotes to a signed int, and
    // 0x80 or more shifted by 24 does not fit one.
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
// An IPv4 address as PCP carries it: IPv4-mapped IPv6 (::ffff:a.b.c.d).
void PutMapped(std::uint8_t* p, std::uint32_t a)
{
    std::memset(p, 0, 10);
    p[10] = p[11] = 0xFF;
    Put32(p + 12, a);
}
std::optional<std::uint32_t> GetMapped(const std::uint8_t* p)
{
    for (int i = 0; i < 10; ++i)
        if (p[i] != 0)
            return std::nullopt;
    if (p[10] != 0xFF || p[11] != 0xFF)
        return std::nullopt;
    return Get32(p + 12);
}
} // namespace

std::vector<std::uint8_t> BuildMap(const TMapRequest& r)
{
    // Starts as zeros because bytes 2, 3 and 37 to 39 are reserved and nothing below writes them.
    // The client address fills 8 to 23, the nonce 24 to 35.
    std::vector<std::uint8_t> m(MapBytes, 0);
    m[0] = Version;
    m[1] = OpMap;
    Put32(&m[4], r.Lifetime);
    PutMapped(&m[8], r.Client);
    std::copy(r.Nonce.begin(), r.Nonce.end(), m.begin() + 24);
    m[36] = ProtocolUdp;
    Put16(&m[40], r.InternalPort);
    Put16(&m[42], r.SuggestedPort);
    // No preference for the outside address: IPv4's all-zeros address.
    PutMapped(&m[44], 0);
    return m;
}

TMapAnswer ParseMapAnswer(std::span<const std::uint8_t> d, const TMapRequest& r)
{
    // A datagram that fails the size, opcode or nonce test goes back with the kind it starts with
    // here; Pcp() acts only on OldVersion, Mapped and Refused, and keeps waiting on the rest.
    TMapAnswer a;
    // A NAT-PMP router answers a version it does not know with its own
    // version, 0, and "unsupported version" (RFC 6886's header is 8 bytes).
    if (d.size() >= 4 && d[0] == 0) {
        if ((d[1] & 0x80) && Get16(&d[2]) == UnsuppVersion)
            a.Kind = TMapAnswer::TKind::OldVersion;
        return a;
    }
    // The size is settled before the fields are read, as the offsets below reach byte 59. PCP
    // messages are multiples of four bytes long.
    if (d.size() < MapBytes || d.size() > MaxBytes || d.size() % 4 != 0)
        return a;
    if (d[1] != (0x80 | OpMap))
        return a;
    // Our nonce, protocol and port: an answer to someone else's request
    // (or a forged one) is not ours.
    if (!std::equal(r.Nonce.begin(), r.Nonce.end(), d.begin() + 24) || d[36] != ProtocolUdp ||
        Get16(&d[40]) != r.InternalPort)
        return a;
    a.Result = d[3];
    if (d[0] != Version) {
        a.Kind = a.Result == UnsuppVersion ? TMapAnswer::TKind::OldVersion : TMapAnswer::TKind::NotOurs;
        return a;
    }
    a.Lifetime = Get32(&d[4]);
    if (a.Result != Success) {
        a.Kind = a.Result == UnsuppVersion ? TMapAnswer::TKind::OldVersion : TMapAnswer::TKind::Refused;
        return a;
    }
    const auto external = GetMapped(&d[44]);
    const std::uint16_t port = Get16(&d[42]);
    // An answer to a removal skips this test, since it may well carry no port, no address and a
    // lifetime of 0.
    if (r.Lifetime != 0) {
        // A grant must say where: an IPv4 address one can send to, a port,
        // a time.
        if (!external || *external == 0 || (*external >> 24) >= 224 || port == 0 || a.Lifetime == 0)
            return a;
    }
    a.Kind = TMapAnswer::TKind::Mapped;
    a.External = TEndpoint{external.value_or(0), port};
    return a;
}

} // namespace pcp

// --- NAT-PMP

std::optional<std::uint16_t> AcceptNatPmp(const TNatPmpMapping& a, std::uint16_t port, bool removing,
                                          std::string* why)
{
    const auto no = [why](const char* reason) -> std::optional<std::uint16_t> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    if (a.Type != NATPMP_RESPTYPE_UDPPORTMAPPING)
        return no("not an answer to a UDP mapping");
    if (a.Result != 0)
        return no("the router refused");
    if (a.PrivatePort != port)
        return no("an answer for another port");
    if (!removing && (a.PublicPort == 0 || a.Lifetime == 0))
        return no("a grant without a port or a lifetime");
    // For a removal this may be 0 and still mean success, so callers test the optional and not the
    // number in it.
    return a.PublicPort;
}

// --- the local network

std::vector<TNetwork> LocalNetworks()
{
    std::vector<TNetwork> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return out;
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_addr || !i->ifa_netmask || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP) ||
            (i->ifa_flags & IFF_LOOPBACK))
            continue;
        out.push_back({ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr),
                       ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_netmask)->sin_addr.s_addr)});
    }
    freeifaddrs(list);
    return out;
}

bool OnNetworks(std::uint32_t address, const std::vector<TNetwork>& networks)
{
    return std::any_of(networks.begin(), networks.end(), [address](const TNetwork& n) { return n.Contains(address); });
}

std::optional<std::uint32_t> LocalUrlHost(const std::string& url, const std::vector<TNetwork>& networks)
{
    const std::string scheme = "http://";
    if (url.compare(0, scheme.size(), scheme) != 0)
        return std::nullopt;
    // The host runs up to the first colon or slash. A URL with neither gives npos and is turned
    // down below, so a bare host without port or path does not pass.
    const auto start = scheme.size();
    const auto end = url.find_first_of(":/", start);
    const std::string host = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (end == std::string::npos || host.empty())
        return std::nullopt;
    // A name would need looking up; a router gives its address.
    in_addr a{};
    if (host.find_first_not_of("0123456789.") != std::string::npos || inet_pton(AF_INET, host.c_str(), &a) != 1)
        return std::nullopt;
    const std::uint32_t address = ntohl(a.s_addr);
    if (!OnNetworks(address, networks))
        return std::nullopt;
    return address;
}

bool BehindAnotherRouter(std::uint32_t a)
{
    // Compares only the leading bits. For the 12-bit net, 0xAC1F0001 and 0xAC100000 both shift
    // down to 0xAC1, while 0xAC200001 gives 0xAC2 and does not match. The argument is in host
    // order.
    const auto in = [a](std::uint32_t net, int bits) { return (a >> (32 - bits)) == (net >> (32 - bits)); };
    return a == 0 || in(0x0A000000, 8) || in(0xAC100000, 12) || in(0xC0A80000, 16) || in(0x64400000, 10) ||
           in(0x7F000000, 8) || in(0xA9FE0000, 16) || (a >> 24) >= 224;
}

// --- the worker

namespace {

using TClock = std::chrono::steady_clock;
std::uint64_t NowMs()
{
    // A steady clock, so that setting the wall clock neither expires a lease nor delays its
    // renewal.
    return std::uint64_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now().time_since_epoch()).count());
}

// PCP's first answer is waited for this long, doubled for each resend: a
// router that speaks it answers at once, and one that does not must not
// hold back the others for long.
constexpr int PcpFirstWaitMs = 250;
constexpr int PcpSends = 3;
// NAT-PMP's own schedule (250 ms, doubling, nine sends) would take a
// minute; this much of it is enough for a router on the same network.
constexpr int NatPmpGiveUpMs = 2000;
// How long the SSDP search waits for routers to answer.
constexpr int UpnpSearchMs = 2000;
const char* const MappingName = "Zarnok";

// Threads whose mapping is being removed, joined on the way out. A new
// mapping waits for their removals first: hosting again at once on the same
// port must not have its fresh mapping removed by the last one's worker.
struct TLeftovers {
    // Guards Threads and Removing. Where a worker's Mutex is needed too, that one is taken first,
    // as the destructor and the thread's last steps do; mixing the orders could deadlock.
    std::mutex Mutex;
    std::vector<std::thread> Threads;
    int Removing = 0;
    std::condition_variable Removed;
    static constexpr int WaitForRemovalsMs = 10000;
    void JoinAll()
    {
        // The list is emptied under the lock and joined outside it: an ending worker locks the
        // same Mutex to lower Removing, and would wait forever on a joiner that held it.
        std::vector<std::thread> t;
        {
            std::lock_guard lock(Mutex);
            t.swap(Threads);
        }
        for (auto& x : t)
            if (x.joinable())
                x.join();
    }
    ~TLeftovers() { JoinAll(); }
};
TLeftovers& Leftovers()
{
    static TLeftovers l;
    return l;
}

} // namespace

// What the owner and its thread share, held by a shared_ptr on each side so that it outlives
// whichever ends first. Mutex guards Stop, Finished, Counted and Status; Port is set before the
// thread starts and is only read afterwards.
struct TPortMapping::TWorker {
    std::uint16_t Port = 0;
    mutable std::mutex Mutex;
    std::condition_variable Wake;
    bool Stop = false;
    bool Finished = false;  // Run() has returned
    bool Counted = false;   // among the removals a new mapping waits for
    TStatus Status;
    std::thread Thread;

    // Only the thread's own from here on.
    TLease Lease;
    // A port of 0 means no mapping yet, and Port is suggested instead. Afterwards renewals ask for
    // this same port, so that the outside endpoint stays put if the router agrees.
    TEndpoint Held;  // the mapping's outside endpoint, once made
    // In network order, as libnatpmp gives it and sin_addr takes it, unlike Client and the
    // endpoints, which are in host order.
    in_addr_t Gateway = 0;
    std::uint32_t Client = 0;
    // One nonce for the worker's whole life: a PCP server takes a renewal or removal of a mapping
    // only with the nonce that made it.
    pcp::TNonce Nonce = pcp::NewNonce();
    UPNPUrls Urls{};
    IGDdatas Data{};
    bool HaveUrls = false;
    char LanAddress[64] = {};

    bool Stopping()
    {
        std::lock_guard lock(Mutex);
        return Stop;
    }
    void Set(TState s, TMethod m, TEndpoint e, const std::string& failure = {})
    {
        std::lock_guard lock(Mutex);
        Status.State = s;
        Status.Method = m;
        Status.External = e;
        Status.Failure = failure;
    }

    void Run();
    // Each asks for (lifetime > 0) or removes (0) the mapping; the outside
    // endpoint and lifetime granted, or nothing.
    std::optional<std::pair<TEndpoint, std::uint32_t>> Pcp(std::uint32_t lifetime, bool* oldVersion);
    std::optional<std::pair<TEndpoint, std::uint32_t>> NatPmp(std::uint32_t lifetime);
    std::optional<std::pair<TEndpoint, std::uint32_t>> Upnp(std::uint32_t lifetime);
    bool FindIgd();
};

// Sends the same datagram up to three times, waiting 250, 500 and 1000 ms, so a silent router
// costs 1750 ms. A late answer to an earlier send still counts, as the nonce is the same. A
// refusal ends it with nothing, and so does an old version, which is reported through *oldVersion.
std::optional<std::pair<TEndpoint, std::uint32_t>> TPortMapping::TWorker::Pcp(std::uint32_t lifetime,
                                                                               bool* oldVersion)
{
    *oldVersion = false;
    const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return std::nullopt;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(pcp::ServerPort);
    to.sin_addr.s_addr = Gateway;
    sockaddr_in me{};
    socklen_t meLength = sizeof me;
    std::optional<std::pair<TEndpoint, std::uint32_t>> out;
    // Connected, so that only the gateway's datagrams come in, and so that
    // the address the request must carry is the one the gateway sees.
    if (connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&me), &meLength) == 0) {
        Client = ntohl(me.sin_addr.s_addr);
        pcp::TMapRequest request;
        request.Client = Client;
        request.InternalPort = Port;
        request.SuggestedPort = Held.Port != 0 ? Held.Port : Port;
        request.Lifetime = lifetime;
        request.Nonce = Nonce;
        const auto datagram = pcp::BuildMap(request);
        int wait = PcpFirstWaitMs;
        for (int send = 0; send < PcpSends && !out && !*oldVersion; ++send, wait *= 2) {
            if (::send(s, datagram.data(), datagram.size(), 0) < 0)
                break;
            const std::uint64_t until = NowMs() + std::uint64_t(wait);
            for (std::uint64_t now = NowMs(); now < until && !out && !*oldVersion; now = NowMs()) {
                pollfd p{s, POLLIN, 0};
                if (poll(&p, 1, int(until - now)) <= 0)
                    break;
                // Four bytes more than the longest message, so that an overlong datagram, cut off
                // by recv, still measures above MaxBytes and is turned down.
                std::uint8_t buffer[pcp::MaxBytes + 4];
                const ssize_t n = recv(s, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                const auto answer = pcp::ParseMapAnswer({buffer, std::size_t(n)}, request);
                if (answer.Kind == pcp::TMapAnswer::TKind::OldVersion)
                    *oldVersion = true;
                else if (answer.Kind == pcp::TMapAnswer::TKind::Mapped)
                    out = std::pair{answer.External, answer.Lifetime};
                else if (answer.Kind == pcp::TMapAnswer::TKind::Refused) {
                    // Ends the outer loop too: send is past its limit once the break leaves the
                    // inner one.
                    send = PcpSends;
                    break;
                }
            }
        }
    }
    close(s);
    return out;
}

// Two exchanges on one libnatpmp socket: the outside address first, as the answer to a mapping
// request does not carry it, then the mapping. A removal needs only the second.
std::optional<std::pair<TEndpoint, std::uint32_t>> TPortMapping::TWorker::NatPmp(std::uint32_t lifetime)
{
    natpmp_t n{};
    if (initnatpmp(&n, 1, Gateway) < 0)
        return std::nullopt;
    const auto answer = [&n](natpmpresp_t* r) {
        const std::uint64_t until = NowMs() + NatPmpGiveUpMs;
        for (;;) {
            timeval tv{};
            getnatpmprequesttimeout(&n, &tv);
            const std::uint64_t now = NowMs();
            if (now >= until)
                return false;
            // The added millisecond rounds up, so that a remainder below 1 ms does not make poll
            // return at once, over and over.
            const int ms = int(std::min<std::uint64_t>(until - now, std::uint64_t(tv.tv_sec) * 1000 + tv.tv_usec / 1000 + 1));
            pollfd p{n.s, POLLIN, 0};
            poll(&p, 1, ms);
            // Called after a timeout too, as this is where libnatpmp sends its request again;
            // NATPMP_TRYAGAIN means no answer yet.
            const int rc = readnatpmpresponseorretry(&n, r);
            if (rc == NATPMP_TRYAGAIN)
                continue;
            return rc == 0;
        }
    };
    std::optional<std::pair<TEndpoint, std::uint32_t>> out;
    // On a renewal the address known so far is used if the router does not give it this time. A
    // first request that gets no address goes no further, since a mapping without one could not be
    // told to anyone.
    std::uint32_t outside = Held.Address;
    natpmpresp_t r{};
    if (lifetime != 0 && sendpublicaddressrequest(&n) >= 0 && answer(&r) &&
        r.type == NATPMP_RESPTYPE_PUBLICADDRESS)
        outside = ntohl(r.pnu.publicaddress.addr.s_addr);
    const std::uint16_t suggested = Held.Port != 0 ? Held.Port : Port;
    if ((lifetime == 0 || outside != 0) &&
        sendnewportmappingrequest(&n, NATPMP_PROTOCOL_UDP, Port, lifetime == 0 ? 0 : suggested, lifetime) >= 0 &&
        answer(&r)) {
        std::string why;
        const TNatPmpMapping m{r.type, r.resultcode, r.pnu.newportmapping.privateport,
                               r.pnu.newportmapping.mappedpublicport, r.pnu.newportmapping.lifetime};
        if (const auto port = AcceptNatPmp(m, Port, lifetime == 0, &why))
            out = std::pair{TEndpoint{outside, *port}, m.Lifetime};
    }
    closenatpmp(&n);
    return out;
}

bool TPortMapping::TWorker::FindIgd()
{
    int error = 0;
    UPNPDev* devices = upnpDiscover(UpnpSearchMs, nullptr, nullptr, UPNP_LOCAL_PORT_ANY, 0, 2, &error);
    const auto networks = LocalNetworks();
    for (const UPNPDev* d = devices; d && !HaveUrls; d = d->pNext) {
        // Only a device that is on our own network and says so by its
        // address: we ask nothing of anyone else.
        if (!d->descURL || !LocalUrlHost(d->descURL, networks))
            continue;
        UPNPUrls urls{};
        IGDdatas data{};
        char lan[64] = {};
        // A return of 1 means that the description was read. Its control URL is checked as well,
        // because a local device's description can name another host, and the later requests go to
        // that URL.
        if (UPNP_GetIGDFromUrl(d->descURL, &urls, &data, lan, sizeof lan) == 1 && urls.controlURL &&
            LocalUrlHost(urls.controlURL, networks) && data.first.servicetype[0] != '\0') {
            // Copies the pointers, so the strings now belong to Urls and Run() frees them at its
            // end; only a rejected set is freed here.
            Urls = urls;
            Data = data;
            std::memcpy(LanAddress, lan, sizeof LanAddress);
            HaveUrls = true;
        } else {
            FreeUPNPUrls(&urls);
        }
    }
    freeUPNPDevlist(devices);
    return HaveUrls;
}

std::optional<std::pair<TEndpoint, std::uint32_t>> TPortMapping::TWorker::Upnp(std::uint32_t lifetime)
{
    if (!HaveUrls)
        return std::nullopt;
    const std::string inPort = std::to_string(Port);
    if (lifetime == 0) {
        const std::string ext = std::to_string(Held.Port);
        UPNP_DeletePortMapping(Urls.controlURL, Data.first.servicetype, ext.c_str(), "UDP", nullptr);
        return std::nullopt;
    }
    char outside[40] = {};
    in_addr a{};
    if (UPNP_GetExternalIPAddress(Urls.controlURL, Data.first.servicetype, outside) != 0 ||
        inet_pton(AF_INET, outside, &a) != 1)
        return std::nullopt;
    const std::string ext = std::to_string(Held.Port != 0 ? Held.Port : Port);
    std::string lease = std::to_string(lifetime);
    int rc = UPNP_AddPortMapping(Urls.controlURL, Data.first.servicetype, ext.c_str(), inPort.c_str(), LanAddress,
                                 MappingName, "UDP", nullptr, lease.c_str());
    if (rc == 725) {
        // OnlyPermanentLeasesSupported: then one for good, removed all the same.
        lease = "0";
        rc = UPNP_AddPortMapping(Urls.controlURL, Data.first.servicetype, ext.c_str(), inPort.c_str(), LanAddress,
                                 MappingName, "UDP", nullptr, lease.c_str());
    }
    std::uint16_t port = std::uint16_t(std::stoi(ext));
    // Only for a first mapping: on a renewal another port would move the endpoint, so the conflict
    // counts as a failed renewal.
    if (rc == 718 && Held.Port == 0) {
        // ConflictInMappingEntry: someone else has that port; a router of
        // the second version picks a free one.
        char reserved[8] = {};
        rc = UPNP_AddAnyPortMapping(Urls.controlURL, Data.first.servicetype, ext.c_str(), inPort.c_str(),
                                    LanAddress, MappingName, "UDP", nullptr, lease.c_str(), reserved);
        // The router's chosen port comes back as text in reserved; if that reads as 0 the call
        // counts as failed.
        port = std::uint16_t(std::atoi(reserved));
        if (rc == 0 && port == 0)
            rc = -1;
    }
    if (rc != 0)
        return std::nullopt;
    // After the 725 retry lease is "0", which TLease::Granted() turns into a permanent lease.
    return std::pair{TEndpoint{ntohl(a.s_addr), port}, std::uint32_t(std::stoul(lease))};
}

// The thread's whole life: wait for earlier removals, find a method, publish the result, renew
// until stopped, remove. While got is set there is a mapping to look after; it is reset when the
// mapping is lost or given up, and the last step then removes nothing.
void TPortMapping::TWorker::Run()
{
    {
        auto& l = Leftovers();
        std::unique_lock lock(l.Mutex);
        l.Removed.wait_for(lock, std::chrono::milliseconds(TLeftovers::WaitForRemovalsMs),
                           [&l] { return l.Removing == 0; });
    }
    natpmp_t n{};
    // libnatpmp finds the default gateway; PCP asks the same one.
    if (initnatpmp(&n, 0, 0) >= 0) {
        Gateway = n.gateway;
        closenatpmp(&n);
    }
    TMethod method = TMethod::None;
    std::optional<std::pair<TEndpoint, std::uint32_t>> got;
    // A stop is noticed between methods, not inside one, so a stopping worker first finishes the
    // attempt under way.
    if (Gateway != 0 && !Stopping()) {
        bool oldVersion = false;
        got = Pcp(TLease::RequestSeconds, &oldVersion);
        method = TMethod::Pcp;
        if (!got && !Stopping()) {
            got = NatPmp(TLease::RequestSeconds);
            method = TMethod::NatPmp;
        }
    }
    if (!got && !Stopping() && FindIgd()) {
        got = Upnp(TLease::RequestSeconds);
        method = TMethod::Upnp;
    }
    const auto remove = [this, &method] {
        bool ignored = false;
        switch (method) {
        case TMethod::Pcp:
            Pcp(0, &ignored);
            break;
        case TMethod::NatPmp:
            NatPmp(0);
            break;
        case TMethod::Upnp:
            Upnp(0);
            break;
        case TMethod::None:
            break;
        }
    };
    if (!got) {
        Set(TState::Failed, TMethod::None, {},
            Gateway == 0 && !HaveUrls
                ? QT_TRANSLATE_NOOP("TPortMapping", "no router was found on the network")
                : QT_TRANSLATE_NOOP("TPortMapping", "no router answered UPnP, NAT-PMP or PCP with a mapping"));
    } else if (BehindAnotherRouter(got->first.Address)) {
        // The router's own outside address is private: another router is in
        // the way and nothing from the internet reaches this mapping.
        Held = got->first;
        // Held is set first because a removal over UPnP names the outside port by it.
        remove();
        Set(TState::Failed, TMethod::None, {},
            QT_TRANSLATE_NOOP("TPortMapping", "the router is itself behind another router"));
        got.reset();
    } else {
        Lease = TLease::Granted(NowMs(), got->second);
        Held = got->first;
        Set(TState::Mapped, method, got->first);
    }
    while (got) {
        // Stop is raised under this Mutex and the predicate is tested before sleeping, so a stop
        // that comes during a renewal is not missed. The subtraction below gives 0, not a wrapped
        // number, when the renewal is overdue.
        std::unique_lock lock(Mutex);
        if (Lease.Permanent)
            Wake.wait(lock, [this] { return Stop; });
        else
            Wake.wait_for(lock, std::chrono::milliseconds(Lease.RenewMs - std::min(Lease.RenewMs, NowMs())),
                          [this] { return Stop; });
        if (Stop)
            break;
        // Released while the router is asked, which can take seconds; Status() and the destructor
        // need the same Mutex and would hang meanwhile.
        lock.unlock();
        if (NowMs() < Lease.RenewMs)
            continue;
        bool ignored = false;
        const auto renewed = method == TMethod::Pcp      ? Pcp(TLease::RequestSeconds, &ignored)
                             : method == TMethod::NatPmp ? NatPmp(TLease::RequestSeconds)
                                                         : Upnp(TLease::RequestSeconds);
        if (renewed) {
            // The new lease counts from now, and the router may have moved the port or address, so
            // both Held and the published endpoint follow.
            Lease = TLease::Granted(NowMs(), renewed->second);
            Held = renewed->first;
            std::lock_guard relock(Mutex);
            ++Status.Renewals;
            Status.External = renewed->first;
        } else if (const auto retry = Lease.RetryAfterFailure(NowMs())) {
            // The published state stays Mapped during the retries, since the old lease still has
            // time to run.
            Lease.RenewMs = *retry;
        } else {
            Set(TState::Failed, TMethod::None, {}, QT_TRANSLATE_NOOP("TPortMapping", "the router let the mapping go"));
            got.reset();
        }
    }
    if (got)
        remove();
    if (HaveUrls)
        FreeUPNPUrls(&Urls);
}

TPortMapping::TPortMapping(std::uint16_t gamePort) : port(gamePort), worker(std::make_shared<TWorker>())
{
    worker->Port = gamePort;
    worker->Thread = std::thread([w = worker] {
        w->Run();
        std::lock_guard lock(w->Mutex);
        w->Finished = true;
        // Counted is read under the same lock that Finished is set under, so the destructor either
        // sees the worker finished and does not count it, or counts it and is matched by this one
        // decrement.
        if (w->Counted) {
            auto& l = Leftovers();
            std::lock_guard counting(l.Mutex);
            --l.Removing;
            l.Removed.notify_all();
        }
    });
}

// Does not wait for the router: it raises Stop and leaves the removal to the thread, which
// FinishRemovals() or the exit of the process joins.
TPortMapping::~TPortMapping()
{
    auto& l = Leftovers();
    {
        std::lock_guard lock(worker->Mutex);
        worker->Stop = true;
        if (!worker->Finished) {
            worker->Counted = true;
            std::lock_guard counting(l.Mutex);
            ++l.Removing;
        }
    }
    worker->Wake.notify_all();
    std::lock_guard lock(l.Mutex);
    // Moved out while still joinable; destroying a joinable std::thread would end the program.
    l.Threads.push_back(std::move(worker->Thread));
}

TStatus TPortMapping::Status() const
{
    std::lock_guard lock(worker->Mutex);
    return worker->Status;
}

// The networks are read anew on each call, so an interface that came up since is counted. If they
// cannot be listed, any peer counts as come by the mapping while there is one.
bool CameByMapping(const TStatus& status, std::uint32_t peerAddress)
{
    return status.State == TState::Mapped && !OnNetworks(peerAddress, LocalNetworks());
}

// Blocks until the threads handed over so far have ended, removals included; a worker whose
// TPortMapping still lives is not among them.
void FinishRemovals() { Leftovers().JoinAll(); }

} // namespace net::portmap
