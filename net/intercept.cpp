// SPDX-License-Identifier: MIT
#include "net/intercept.h"

#include "net/stun.h"

#include <enet/enet.h>

#include <arpa/inet.h>

#include <algorithm>

namespace net {

namespace {

// Shares a host's one ENet callback among several takers and notes where punches come from. Two
// process-wide lists, the takers and the watched hosts, are keyed by the host's pointer, and
// Dispatch stays installed while either names the host. A datagram goes through the host's takers,
// and what they leave is tested for STUN. The lists have no lock, so all calls belong on one
// thread.
struct TTaker {
    ENetHost* Host;
    void* Self;
    TInterceptFn Fn;
};

struct TWatched {
    ENetHost* Host;
    std::vector<TEndpoint> Punches;
};

// The game has a host or two at a time, each with a taker or two.
std::vector<TTaker>& Takers()
{
    static std::vector<TTaker> takers;
    return takers;
}

std::vector<TWatched>& Watched()
{
    static std::vector<TWatched> watched;
    return watched;
}

// The pointer goes into the vector, so it holds only until a host is next watched or forgotten.
TWatched* Watching(ENetHost* host)
{
    auto& w = Watched();
    const auto it = std::find_if(w.begin(), w.end(), [host](const TWatched& x) { return x.Host == host; });
    return it == w.end() ? nullptr : &*it;
}

// A punch the other side sends: at most this many sources remembered.
constexpr std::size_t RememberedPunches = 8;
constexpr std::uint16_t BindingIndication = 0x0011;

int Dispatch(ENetHost* host, ENetEvent*)
{
    const auto& takers = Takers();
    for (auto it = takers.rbegin(); it != takers.rend(); ++it) {
        if (it->Host != host)
            continue;
        // A taker that answers Pass must leave the list of takers alone, since the loop goes on
        // with its iterator. After the other two answers the list is not touched again.
        switch (it->Fn(host, it->Self)) {
        case TIntercepted::Pass:
            break;
        case TIntercepted::Taken:
            return 1;
        case TIntercepted::Rewritten:
            // Zero hands the datagram on to ENet, one keeps it back. Older takers are not asked
            // about a rewritten one.
            return 0;
        }
    }
    const std::span<const std::uint8_t> d(host->receivedData, host->receivedDataLength);
    if (!stun::LooksLikeStun(d))
        return 0;
    if ((d[0] << 8 | d[1]) == BindingIndication)
        if (auto* w = Watching(host)) {
            // ENet keeps the host in network order but the port in host order, so only the first
            // is converted.
            const TEndpoint from{ntohl(host->receivedAddress.host), host->receivedAddress.port};
            // A punch is usually repeated, so each source is kept once. When the list is full, new
            // sources are not noted, but their datagrams are still dropped.
            if (std::find(w->Punches.begin(), w->Punches.end(), from) == w->Punches.end() &&
                w->Punches.size() < RememberedPunches)
                w->Punches.push_back(from);
        }
    return 1;
}

void Install(ENetHost* host)
{
    const bool wanted = Watching(host) ||
                        std::any_of(Takers().begin(), Takers().end(), [host](const TTaker& t) { return t.Host == host; });
    host->intercept = wanted ? &Dispatch : nullptr;
}

} // namespace

void AddIntercept(ENetHost* host, void* self, TInterceptFn fn)
{
    Takers().push_back({host, self, fn});
    Install(host);
}

void RemoveIntercept(ENetHost* host, void* self)
{
    // A host the session has let go is gone: nothing of it is touched.
    if (std::erase_if(Takers(), [&](const TTaker& t) { return t.Host == host && t.Self == self; }) > 0)
        Install(host);
}

bool Intercepting(ENetHost* host, void* self)
{
    return std::any_of(Takers().begin(), Takers().end(),
                       [&](const TTaker& t) { return t.Host == host && t.Self == self; });
}

std::size_t InterceptTakers(ENetHost* host)
{
    return std::size_t(std::count_if(Takers().begin(), Takers().end(), [host](const TTaker& t) { return t.Host == host; }));
}

void WatchHost(ENetHost* host)
{
    if (!Watching(host))
        Watched().push_back({host, {}});
    Install(host);
}

// Only the lists change and the host is not dereferenced. A later RemoveIntercept for it finds
// nothing and so leaves the host alone too.
void ForgetHost(ENetHost* host)
{
    std::erase_if(Watched(), [host](const TWatched& w) { return w.Host == host; });
    std::erase_if(Takers(), [host](const TTaker& t) { return t.Host == host; });
}

std::vector<TEndpoint> PunchesHeard(ENetHost* host)
{
    const auto* w = Watching(host);
    return w ? w->Punches : std::vector<TEndpoint>{};
}

} // namespace net
