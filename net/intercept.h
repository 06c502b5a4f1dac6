// SPDX-License-Identifier: MIT
// ENet gives a host one intercept callback, which sees every datagram before
// ENet does. STUN, TURN and the punched hole all want it at once: this shares
// it. Each taker is asked in turn, the latest first; what none takes but
// looks like STUN (a late answer, a stranger's, the other side's punch) is
// dropped here, since ENet would only take it for a broken datagram of its
// own.
#pragma once

#include "net/endpoint.h"

#include <cstddef>
#include <vector>

typedef struct _ENetHost ENetHost;

namespace net {

enum class TIntercepted {
    Pass,     // not mine: ask the next, then ENet
    Taken,    // mine, and ENet is not to see it
    Rewritten // unwrapped for ENet (its received data and address changed): ENet's now
};
using TInterceptFn = TIntercepted (*)(ENetHost* host, void* self);

void AddIntercept(ENetHost* host, void* self, TInterceptFn fn);
void RemoveIntercept(ENetHost* host, void* self);
// Still taking from the host: false once the host was let go (ForgetHost).
bool Intercepting(ENetHost* host, void* self);
// How many take from the host now.
std::size_t InterceptTakers(ENetHost* host);

// Watches the host's datagrams from its making to its end (the session
// does), so that the other side's punch is noticed even with no taker.
void WatchHost(ENetHost* host);
void ForgetHost(ENetHost* host);
// Where STUN Binding indications came from: the other game's punch.
std::vector<TEndpoint> PunchesHeard(ENetHost* host);

} // namespace net
