// SPDX-License-Identifier: MIT
#include "net/stun.h"
#include "net/bigendian.h"
#include "net/intercept.h"
#include "net/playertext.h"

#include <enet/enet.h>

#include <algorithm>
#include <arpa/inet.h>
#include <charconv>
#include <random>

namespace net::stun {

namespace {

constexpr std::uint16_t BindingRequestType = 0x0001;
// Both answers keep the request's method bits and add class bits: 0x0001 | 0x0100 for success,
// 0x0001 | 0x0110 for an error.
constexpr std::uint16_t BindingSuccess = 0x0101;
constexpr std::uint16_t BindingError = 0x0111;
constexpr std::uint16_t XorMappedAddress = 0x0020;
constexpr std::uint16_t ErrorCodeAttribute = 0x0009;
// Comprehension-required attributes we may meet in an answer and need not
// act on: a server may add these to any answer.
constexpr std::uint16_t MappedAddress = 0x0001;
constexpr std::uint16_t MessageIntegrity = 0x0008;
constexpr std::uint16_t MessageIntegritySha256 = 0x001C;

using bigendian::Get16;
using bigendian::Get32;

} // namespace

TTransactionId NewTransactionId()
{
    // Not the game's generator: nothing outside the rules draws from that.
    std::random_device device;
    TTransactionId id;
    // One draw per byte; the cast keeps the low eight bits of the device's wider result.
    for (auto& b : id)
        b = std::uint8_t(device());
    return id;
}

// Lays out the fixed header: type in bytes 0-1, length in 2-3, cookie in 4-7, id in 8-19. The
// length is left at the zero the vector was filled with, which is right for a message without
// attributes.
std::vector<std::uint8_t> BindingRequest(const TTransactionId& id)
{
    // No attributes: a Binding needs none, and the answer is all we want.
    std::vector<std::uint8_t> m(HeaderBytes, 0);
    m[0] = std::uint8_t(BindingRequestType >> 8);
    m[1] = std::uint8_t(BindingRequestType);
    // Big-endian: the shifts run 24, 16, 8, 0, so the bytes go out as 21 12 A4 42.
    for (int i = 0; i < 4; ++i)
        m[4 + i] = std::uint8_t(MagicCookie >> (24 - 8 * i));
    std::copy(id.begin(), id.end(), m.begin() + 8);
    return m;
}

bool LooksLikeStun(std::span<const std::uint8_t> d)
{
    // The size test must come first, since the reads after it touch bytes 0 to 7. A 32-byte
    // datagram passes only with a length field of 12. Callers rely on a true result to read the id
    // at bytes 8-19 without a check of their own.
    return d.size() >= HeaderBytes && (d[0] & 0xC0) == 0 && Get32(d, 4) == MagicCookie &&
           Get16(d, 2) % 4 == 0 && Get16(d, 2) == d.size() - HeaderBytes;
}

// The verdict tightens as the checks pass: Kind starts as NotOurs, turns to Broken once the id
// matches, and becomes Mapped or Error only at the end. An early return therefore already carries
// the right kind and needs to set only Why.
TBindingAnswer ParseBindingAnswer(std::span<const std::uint8_t> d, const TTransactionId& id)
{
    TBindingAnswer a;
    if (!LooksLikeStun(d)) {
        a.Why = "not a STUN message";
        return a;
    }
    if (!std::equal(id.begin(), id.end(), d.begin() + 8)) {
        a.Why = "another transaction";
        return a;
    }
    const std::uint16_t type = Get16(d, 0);
    a.Kind = TBindingAnswer::TKind::Broken;
    if (type != BindingSuccess && type != BindingError) {
        a.Why = "not an answer to a Binding request";
        return a;
    }
    std::optional<TEndpoint> mapped;
    std::optional<int> errorCode;
    for (std::size_t at = HeaderBytes; at < d.size();) {
        if (d.size() - at < 4) {
            a.Why = "an attribute's header runs past the message";
            return a;
        }
        const std::uint16_t attr = Get16(d, at);
        const std::size_t length = Get16(d, at + 2);
        // Values are padded to four bytes but the length field does not count the padding: a
        // length of 5 occupies 8 bytes, a length of 8 stays 8.
        const std::size_t padded = (length + 3) & ~std::size_t(3);
        // Compared by subtraction, which cannot go below zero because four bytes were just found
        // to be left. Since padded is at least length, the subspan below stays inside the message.
        if (padded > d.size() - at - 4) {
            a.Why = "an attribute runs past the message";
            return a;
        }
        const auto value = d.subspan(at + 4, length);
        if (attr == XorMappedAddress) {
            // Byte 1 of the value is the address family, 1 for IPv4 and 2 for IPv6. The length is
            // tested first so that byte 1 exists.
            if (length < 4 || value[1] != 0x01) {
                // An IPv6 mapping is of no use to an IPv4 game; a later
                // IPv4 one may still follow.
                if (length < 4 || value[1] != 0x02) {
                    a.Why = "XOR-MAPPED-ADDRESS of an unknown family";
                    return a;
                }
            } else if (length != 8) {
                a.Why = "XOR-MAPPED-ADDRESS of the wrong length";
                return a;
            } else if (!mapped) {
                // The port is masked with the cookie's upper half and the address with all of it:
                // port 3478 (0x0D96) travels as 0x2C84, and the same XOR brings it back. The first
                // IPv4 mapping wins; later ones are checked for length but not taken.
                mapped = TEndpoint{Get32(value, 4) ^ MagicCookie, std::uint16_t(Get16(value, 2) ^ (MagicCookie >> 16))};
            }
        } else if (attr == ErrorCodeAttribute) {
            if (length < 4) {
                a.Why = "ERROR-CODE too short";
                return a;
            }
            // The hundreds digit sits in the low three bits of byte 2 and the rest in byte 3, so 4
            // and 1 give 401.
            errorCode = (value[2] & 0x07) * 100 + value[3];
        } else if (attr < 0x8000 && attr != MappedAddress && attr != MessageIntegrity &&
                   attr != MessageIntegritySha256) {
            // The RFC's rule: an answer with a comprehension-required
            // attribute we do not know is discarded.
            a.Why = "an unknown comprehension-required attribute";
            return a;
        }
        at += 4 + padded;
    }
    // An error answer counts as a refusal even without an ERROR-CODE; the code is then 0.
    if (type == BindingError) {
        a.Kind = TBindingAnswer::TKind::Error;
        a.ErrorCode = errorCode.value_or(0);
        return a;
    }
    // Port 0 cannot be sent to, so such a mapping leaves the answer Broken, the same as having
    // none.
    if (!mapped || mapped->Port == 0) {
        a.Why = "no IPv4 XOR-MAPPED-ADDRESS";
        return a;
    }
    a.Kind = TBindingAnswer::TKind::Mapped;
    a.Mapped = *mapped;
    return a;
}

TBindingTransaction::TBindingTransaction(const TEndpoint& s, std::uint32_t now, const TTransactionId& i)
    : server(s), id(i), request(BindingRequest(i)), next(now)
{
}

// With prompt calls from time 0 the sends fall at 0, 500, 1500, 3500, 7500, 15500 and 31500 ms,
// and the failure at 39500 ms.
bool TBindingTransaction::SendDue(std::uint32_t now)
{
    // The signed difference keeps the order right when the 32-bit clock wraps: now = 0xFFFFFFF0
    // and next = 10 give -26, not yet due.
    if (state != TState::Waiting || std::int32_t(now - next) < 0)
        return false;
    if (sent == Sends) {
        state = TState::Failed;
        failure = QT_TRANSLATE_NOOP("TStun", "The STUN server did not answer.");
        return false;
    }
    ++sent;
    // Counted from now rather than from the old due time, so a late call shifts the schedule
    // instead of causing a burst of sends.
    next = now + (sent == Sends ? FirstTimeoutMs * LastWaitFactor : timeout);
    timeout *= 2;
    return true;
}

bool TBindingTransaction::Offer(std::span<const std::uint8_t> d, const TEndpoint& from)
{
    if (state != TState::Waiting || !(from == server))
        return false;
    const auto a = ParseBindingAnswer(d, id);
    switch (a.Kind) {
    case TBindingAnswer::TKind::NotOurs:
        // The datagram may be meant for ENet or for another listener, so it is not claimed.
        return false;
    case TBindingAnswer::TKind::Broken:
        // Claimed, but the state stays Waiting: resends go on and a later well-formed answer can
        // still settle the transaction.
        return true;
    case TBindingAnswer::TKind::Mapped:
        state = TState::Mapped;
        mapped = a.Mapped;
        return true;
    case TBindingAnswer::TKind::Error:
        state = TState::Failed;
        failure = QT_TRANSLATE_NOOP("TStun", "The STUN server refused to answer.");
        return true;
    }
    return true;
}

TStunOverENet::TStunOverENet(ENetHost* h, const TEndpoint& server)
    : host(h), transaction(server, enet_time_get())
{
    // The callback holds a bare pointer to this object, so the object must stay at its address
    // until the destructor withdraws it.
    AddIntercept(host, this, &TStunOverENet::Intercept);
    Service();
}

TStunOverENet::~TStunOverENet() { RemoveIntercept(host, this); }

void TStunOverENet::Service()
{
    if (!transaction.SendDue(enet_time_get()))
        return;
    ENetAddress to{};
    // ENet keeps the host in network byte order but the port in the machine's own, so only the
    // address is converted.
    to.host = htonl(transaction.Server().Address);
    to.port = transaction.Server().Port;
    ENetBuffer buffer;
    buffer.data = const_cast<std::uint8_t*>(transaction.Request().data());
    buffer.dataLength = transaction.Request().size();
    // A send that fails (no route yet) is as good as a lost datagram: the
    // schedule resends it.
    enet_socket_send(host->socket, &to, &buffer, 1);
}

TIntercepted TStunOverENet::Intercept(ENetHost* host, void* self)
{
    const std::span<const std::uint8_t> d(host->receivedData, host->receivedDataLength);
    const TEndpoint from{ntohl(host->receivedAddress.host), host->receivedAddress.port};
    // STUN for nobody here (a late answer, a stranger's) is dropped by the
    // intercept's owner.
    return static_cast<TStunOverENet*>(self)->transaction.Offer(d, from) ? TIntercepted::Taken : TIntercepted::Pass;
}

std::optional<TEndpoint> ResolveServer(const std::string& text, std::string* error)
{
    const auto fail = [&](const std::string& why) -> std::optional<TEndpoint> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    std::string name = text;
    std::uint16_t port = DefaultPort;
    // Splits at the last colon. An IPv6 literal such as "::1" becomes the name ":" with port 1,
    // and the character check below refuses it.
    if (const auto colon = text.rfind(':'); colon != std::string::npos) {
        name = text.substr(0, colon);
        const char* first = text.data() + colon + 1;
        const char* last = text.data() + text.size();
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(first, last, value);
        // The end != last test refuses trailing text such as "80x", and the range test makes the
        // cast to 16 bits lossless.
        if (first == last || ec != std::errc() || end != last || value == 0 || value > 65535)
            return fail(QT_TRANSLATE_NOOP("TStun", "Its port is not a number from 1 to 65535."));
        port = std::uint16_t(value);
    }
    if (name.empty() || name.size() > 253 || !std::all_of(name.begin(), name.end(), [](unsigned char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                   c == '-';
        }))
        return fail(QT_TRANSLATE_NOOP("TStun", "Its name may only hold letters, digits, dots and dashes (and :port)."));
    ENetAddress address{};
    // This may be a DNS lookup, and the calling thread waits for it.
    if (enet_address_set_host(&address, name.c_str()) != 0)
        return fail(QT_TRANSLATE_NOOP("TStun", "It could not be found."));
    return TEndpoint{ntohl(address.host), port};
}

} // namespace net::stun
