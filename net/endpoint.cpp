// SPDX-License-Identifier: MIT
#include "net/endpoint.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <charconv>

namespace net {

std::string ToString(const TEndpoint& e)
{
    return std::to_string(e.Address >> 24) + '.' + std::to_string(e.Address >> 16 & 0xFF) + '.' +
           std::to_string(e.Address >> 8 & 0xFF) + '.' + std::to_string(e.Address & 0xFF) + ':' +
           std::to_string(e.Port);
}

namespace {
// A decimal number without sign, blanks or leading zeros, at most `max`.
std::optional<unsigned> Number(std::string_view text, unsigned max)
{
    // At most five digits means at most 99999, so from_chars below cannot overflow and its result
    // needs no test.
    if (text.empty() || text.size() > 5 || (text.size() > 1 && text[0] == '0') ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    unsigned value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (value > max)
        return std::nullopt;
    return value;
}
} // namespace

std::optional<TEndpoint> ParseEndpoint(std::string_view text)
{
    const auto colon = text.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const auto port = Number(text.substr(colon + 1), 65535);
    if (!port || *port == 0)
        return std::nullopt;
    std::string_view rest = text.substr(0, colon);
    std::uint32_t address = 0;
    for (int i = 0; i < 4; ++i) {
        const auto dot = rest.find('.');
        // A dot must follow each of the first three octets and not the last: "1.2.3" fails at i =
        // 2, "1.2.3.4.5" at i = 3.
        if ((i < 3) == (dot == std::string_view::npos))
            return std::nullopt;
        const auto octet = Number(rest.substr(0, dot), 255);
        if (!octet)
            return std::nullopt;
        address = address << 8 | *octet;
        rest = i < 3 ? rest.substr(dot + 1) : std::string_view{};
    }
    const unsigned top = address >> 24;
    if (top == 0 || top >= 224)
        return std::nullopt;
    return TEndpoint{address, std::uint16_t(*port)};
}

std::vector<std::uint32_t> LocalAddresses()
{
    std::vector<std::uint32_t> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return out;
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
        // An interface may have no address at all, so the null test comes before the family is
        // read.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP) ||
            (i->ifa_flags & IFF_LOOPBACK))
            continue;
        const std::uint32_t a = ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr);
        // Two interfaces may carry the same address; it is listed once, in the system's order.
        if (std::find(out.begin(), out.end(), a) == out.end())
            out.push_back(a);
    }
    freeifaddrs(list);
    return out;
}

} // namespace net
