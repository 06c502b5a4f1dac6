// SPDX-License-Identifier: MIT
#include "net/punch.h"

#include "net/stun.h"

#include <enet/enet.h>

#include <arpa/inet.h>

namespace net {

std::vector<std::uint8_t> PunchDatagram()
{
    // A Binding request with its type turned into an indication (0x0011):
    // nobody answers an indication.
    auto m = stun::BindingRequest(stun::NewTransactionId());
    m[1] = 0x11;
    return m;
}

TPunch::TPunch(ENetHost* h, std::vector<TEndpoint> t) : host(h), to(std::move(t)), start(enet_time_get()), next(start)
{
    // Due at once since next equals start, so the host must already have its socket.
    Service();
}

void TPunch::Service()
{
    const std::uint32_t now = enet_time_get();
    // The signed difference survives the clock's wrap: now 0xFFFFFFFB and next 5 give -10, not yet
    // due.
    if (std::int32_t(now - next) < 0 || now - start > ForMs)
        return;
    // Counted from now, so a late call sends one round, not a burst to catch up.
    next = now + EveryMs;
    ++rounds;
    const auto datagram = PunchDatagram();
    ENetBuffer buffer;
    buffer.data = const_cast<std::uint8_t*>(datagram.data());
    buffer.dataLength = datagram.size();
    for (const auto& e : to) {
        ENetAddress address{};
        // ENet takes the address in network order but the port in host order.
        address.host = htonl(e.Address);
        address.port = e.Port;
        enet_socket_send(host->socket, &address, &buffer, 1);
    }
}

} // namespace net
