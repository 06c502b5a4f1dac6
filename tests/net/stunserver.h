// SPDX-License-Identifier: MIT
// A STUN server for tests on the loopback: it answers each Binding request
// with the address and port it came from, as a server outside a router would
// see them (and counts indications, which it never answers); asked to, it first sends an answer for another transaction, as a
// hostile machine racing the server would.
#pragma once

#include "net/stun.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace net::stun {

// A Binding success for the transaction with an XOR-MAPPED-ADDRESS.
inline std::vector<std::uint8_t> BindingSuccess(const TTransactionId& id, const TEndpoint& mapped)
{
    const std::uint32_t x = mapped.Address ^ MagicCookie;
    const unsigned p = mapped.Port ^ (MagicCookie >> 16);
    std::vector<std::uint8_t> m(HeaderBytes + 12, 0);
    const std::uint8_t head[] = {0x01, 0x01, 0x00, 0x0C, 0x21, 0x12, 0xA4, 0x42};
    const std::uint8_t attr[] = {0x00, 0x20, 0x00, 0x08, 0x00, 0x01, std::uint8_t(p >> 8), std::uint8_t(p),
                                 std::uint8_t(x >> 24), std::uint8_t(x >> 16), std::uint8_t(x >> 8), std::uint8_t(x)};
    std::copy(std::begin(head), std::end(head), m.begin());
    std::copy(id.begin(), id.end(), m.begin() + 8);
    std::copy(std::begin(attr), std::end(attr), m.begin() + HeaderBytes);
    return m;
}

class TTestStunServer {
public:
    explicit TTestStunServer(bool raceFirst = false) : race(raceFirst)
    {
        fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at);
        socklen_t size = sizeof at;
        getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size);
        port = ntohs(at.sin_port);
    }
    ~TTestStunServer() { close(fd); }
    TTestStunServer(const TTestStunServer&) = delete;
    TTestStunServer& operator=(const TTestStunServer&) = delete;

    TEndpoint Endpoint() const { return {0x7F000001, port}; }
    int Requests() const { return requests; }
    int Indications() const { return indications; }
    std::uint16_t LastSenderPort() const { return lastSenderPort; }

    // Answers what has arrived; never waits.
    void Answer()
    {
        std::uint8_t buf[64];
        sockaddr_in from{};
        socklen_t size = sizeof from;
        while (true) {
            const auto n = recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &size);
            if (n < 0)
                return;
            if (n != ssize_t(HeaderBytes))
                continue;
            lastSenderPort = ntohs(from.sin_port);
            if (buf[1] == 0x11) {  // an indication: never answered
                ++indications;
                continue;
            }
            ++requests;
            TTransactionId id;
            std::copy(buf + 8, buf + 20, id.begin());
            const TEndpoint seen{ntohl(from.sin_addr.s_addr), ntohs(from.sin_port)};
            if (race) {
                TTransactionId other = id;
                other[5] ^= 1;
                Send(BindingSuccess(other, {0x01020304, 1}), from);
            }
            Send(BindingSuccess(id, seen), from);
        }
    }

private:
    void Send(const std::vector<std::uint8_t>& m, const sockaddr_in& to)
    {
        sendto(fd, m.data(), m.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }

    int fd = -1;
    std::uint16_t port = 0;
    bool race;
    int requests = 0;
    int indications = 0;
    std::uint16_t lastSenderPort = 0;
};

} // namespace net::stun
