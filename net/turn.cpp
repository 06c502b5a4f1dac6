// SPDX-License-Identifier: MIT
#include "net/turn.h"
#include "net/bigendian.h"

#include "net/digest.h"
#include "net/intercept.h"
#include "net/playertext.h"

#include <enet/enet.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <utility>

namespace net::turn {

namespace {

using stun::HeaderBytes;
using stun::MagicCookie;

// Methods; a request is the method, its success | 0x100, its error | 0x110,
// an indication | 0x010.
constexpr std::uint16_t Allocate = 0x003;
constexpr std::uint16_t Refresh = 0x004;
constexpr std::uint16_t SendMethod = 0x006;
constexpr std::uint16_t DataMethod = 0x007;
constexpr std::uint16_t CreatePermission = 0x008;
constexpr std::uint16_t ChannelBind = 0x009;
// The class bits are ORed onto a method: the answers to Allocate are 0x103 for success and 0x113
// for an error.
constexpr std::uint16_t SuccessClass = 0x100;
constexpr std::uint16_t ErrorClass = 0x110;
constexpr std::uint16_t IndicationClass = 0x010;

constexpr std::uint16_t aMappedAddress = 0x0001;
constexpr std::uint16_t aUsername = 0x0006;
constexpr std::uint16_t aMessageIntegrity = 0x0008;
constexpr std::uint16_t aErrorCode = 0x0009;
constexpr std::uint16_t aUnknownAttributes = 0x000A;
constexpr std::uint16_t aChannelNumber = 0x000C;
constexpr std::uint16_t aLifetime = 0x000D;
constexpr std::uint16_t aXorPeerAddress = 0x0012;
constexpr std::uint16_t aData = 0x0013;
constexpr std::uint16_t aRealm = 0x0014;
constexpr std::uint16_t aNonce = 0x0015;
constexpr std::uint16_t aXorRelayedAddress = 0x0016;
constexpr std::uint16_t aRequestedTransport = 0x0019;
constexpr std::uint16_t aMessageIntegritySha256 = 0x001C;
constexpr std::uint16_t aXorMappedAddress = 0x0020;
constexpr std::uint16_t aReservationToken = 0x0022;
constexpr std::uint16_t aFingerprint = 0x8028;

// The IP protocol number, sent as the first byte of REQUESTED-TRANSPORT.
constexpr std::uint8_t Udp = 17;
// REALM and NONCE: under 128 characters, at most 763 bytes.
constexpr std::size_t MaxQuoted = 763;

using bigendian::Get16;
using bigendian::Get32;
using bigendian::Put16;
using bigendian::Put32;
// Overwrites two bytes already in the message, big-endian; at + 1 must exist, and only the low 16
// bits of v are kept.
void Set16(std::vector<std::uint8_t>& m, std::size_t at, std::size_t v)
{
    m[at] = std::uint8_t(v >> 8);
    m[at + 1] = std::uint8_t(v);
}

// Builds the 8-byte IPv4 value that the address lambda in Parse takes apart: a zero byte, family
// 1, then port and address masked with the cookie. Port 1 goes out as 0x2113.
std::vector<std::uint8_t> XorAddress(const TEndpoint& e)
{
    std::vector<std::uint8_t> v{0, 1};
    Put16(v, std::uint16_t(e.Port ^ (MagicCookie >> 16)));
    Put32(v, e.Address ^ MagicCookie);
    return v;
}

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Works bit by bit without a table. The term 0u - (crc & 1) is all ones when the low bit is set
// and zero otherwise, so it switches the XOR on or off without a branch.
std::uint32_t Crc32(std::span<const std::uint8_t> d)
{
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::uint8_t b : d) {
        crc ^= b;
        for (int i = 0; i < 8; ++i)
            crc = crc >> 1 ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

// Leaves the length field at 0, which Append corrects each time it adds an attribute.
std::vector<std::uint8_t> Header(std::uint16_t type, const stun::TTransactionId& id)
{
    std::vector<std::uint8_t> m;
    Put16(m, type);
    Put16(m, 0);
    Put32(m, MagicCookie);
    m.insert(m.end(), id.begin(), id.end());
    return m;
}

// Expects a message begun by Header: the 20 bytes there are a multiple of four, so padding the
// whole message also aligns the attribute. The attribute's own length leaves the padding out,
// while the header's length counts it: a 5-byte value stores 5 and lengthens the message by 12.
// The value must be shorter than 65536 bytes.
void Append(std::vector<std::uint8_t>& m, std::uint16_t type, std::span<const std::uint8_t> value)
{
    Put16(m, type);
    Put16(m, std::uint16_t(value.size()));
    m.insert(m.end(), value.begin(), value.end());
    while (m.size() % 4)
        m.push_back(0);
    Set16(m, 2, m.size() - HeaderBytes);
}

// A printable text as REALM and NONCE must be: what we send back as it came.
bool Printable(std::span<const std::uint8_t> v)
{
    // Bytes from 0x80 up pass, so UTF-8 text is accepted; control characters and DEL are not.
    // Refusing an empty value lets an empty Realm or Nonce in TParsed mean that the attribute was
    // absent.
    return !v.empty() && v.size() <= MaxQuoted && std::all_of(v.begin(), v.end(), [](std::uint8_t c) {
        return c >= 0x20 && c != 0x7F;
    });
}

} // namespace

// One message from the server, every attribute checked for its length and
// form; what we do not know and must understand makes it broken.
struct TParsed {
    std::uint16_t Type = 0;
    // For each of these the first usable occurrence counts and later ones are ignored.
    std::optional<TEndpoint> Relayed, Mapped, Peer;
    std::optional<std::uint32_t> Lifetime;
    std::optional<int> ErrorCode;
    std::string Realm, Nonce;
    // A view into the datagram, not a copy, so it lasts only as long as the receive buffer holds
    // that datagram.
    std::optional<std::span<const std::uint8_t>> Data;
    // Where MESSAGE-INTEGRITY starts, when there is one.
    std::optional<std::size_t> Integrity;
    // Remembers that a relayed address came but was IPv6, so that Answered can tell the player so
    // instead of calling the answer broken.
    bool Ipv6Relayed = false;
};

namespace {

// Reads the attributes in three stages: until MESSAGE-INTEGRITY all are examined, after it only
// FINGERPRINT is, and after FINGERPRINT nothing may come. An empty result covers both a datagram
// that is not STUN and one that is malformed. The signature is only located here; checking it
// needs the key and is left to Signed.
std::optional<TParsed> Parse(std::span<const std::uint8_t> d)
{
    if (!stun::LooksLikeStun(d))
        return std::nullopt;
    TParsed m;
    m.Type = Get16(d, 0);
    bool fingerprint = false;
    const auto address = [&](std::span<const std::uint8_t> v, std::optional<TEndpoint>& into, bool* ipv6) {
        // An IPv6 address is 16 bytes behind the same four leading bytes, hence 20. It is accepted
        // without being stored, so a message that also carries an IPv4 address stays usable.
        if (v.size() == 20 && v[1] == 2) {
            if (ipv6)
                *ipv6 = true;
            return true;  // an IPv6 relay is of no use to an IPv4 game
        }
        if (v.size() != 8 || v[0] != 0 || v[1] != 1)
            return false;
        const TEndpoint e{Get32(v, 4) ^ MagicCookie, std::uint16_t(Get16(v, 2) ^ (MagicCookie >> 16))};
        // A zero port or address names no reachable endpoint; the whole message is refused rather
        // than the attribute skipped.
        if (e.Port == 0 || e.Address == 0)
            return false;
        if (!into)
            into = e;
        return true;
    };
    for (std::size_t at = HeaderBytes; at < d.size();) {
        if (d.size() - at < 4 || fingerprint)
            return std::nullopt;  // nothing may follow FINGERPRINT
        const std::uint16_t type = Get16(d, at);
        const std::size_t length = Get16(d, at + 2);
        // Rounds up to the next multiple of four: 6 becomes 8, and 8 stays 8.
        const std::size_t padded = (length + 3) & ~std::size_t(3);
        if (padded > d.size() - at - 4)
            return std::nullopt;
        const auto v = d.subspan(at + 4, length);
        if (type == aFingerprint) {
            if (length != 4)
                return std::nullopt;
            // The checksum covers the bytes before this attribute. The header's length already
            // counts FINGERPRINT, so the received bytes are used unchanged.
            if ((Crc32(d.first(at)) ^ 0x5354554E) != Get32(v, 0))
                return std::nullopt;
            fingerprint = true;
        } else if (m.Integrity) {
            // Only FINGERPRINT counts after MESSAGE-INTEGRITY; the rest is
            // not covered by it, and ignored.
        } else {
            switch (type) {
            case aXorRelayedAddress:
                if (!address(v, m.Relayed, &m.Ipv6Relayed))
                    return std::nullopt;
                break;
            case aXorMappedAddress:
                if (!address(v, m.Mapped, nullptr))
                    return std::nullopt;
                break;
            case aXorPeerAddress:
                if (!address(v, m.Peer, nullptr))
                    return std::nullopt;
                break;
            case aLifetime:
                if (length != 4)
                    return std::nullopt;
                if (!m.Lifetime)
                    m.Lifetime = Get32(v, 0);
                break;
            case aErrorCode:
                // Admits classes 3 to 6 and numbers 0 to 99, so the code computed below lies
                // between 300 and 699.
                if (length < 4 || (v[2] & 0x07) < 3 || (v[2] & 0x07) > 6 || v[3] > 99)
                    return std::nullopt;
                if (!m.ErrorCode)
                    m.ErrorCode = (v[2] & 0x07) * 100 + v[3];
                break;
            case aRealm:
            case aNonce:
                if (!Printable(v))
                    return std::nullopt;
                // Picks the target by type and fills it only while it is empty, so the first REALM
                // or NONCE stands.
                if (auto& into = type == aRealm ? m.Realm : m.Nonce; into.empty())
                    into.assign(v.begin(), v.end());
                break;
            case aData:
                if (!m.Data)
                    m.Data = v;
                break;
            case aMessageIntegrity:
                if (length != 20)
                    return std::nullopt;
                // The offset is kept rather than the value, because the check needs to know where
                // the covered bytes end as well as where the MAC lies.
                m.Integrity = at;
                break;
            // Known but not needed. Without these cases the types below 0x8000 would reach the
            // default and make the message unreadable.
            case aMappedAddress:
            case aUnknownAttributes:
            case aReservationToken:
            case aMessageIntegritySha256:
                break;
            default:
                // The rule for a comprehension-required attribute we do not
                // know: the message is not understood.
                if (type < 0x8000)
                    return std::nullopt;
            }
        }
        at += 4 + padded;
    }
    return m;
}

// The HMAC of the message up to MESSAGE-INTEGRITY, with the length as if
// the message ended right after that attribute.
digest::TSha1 Integrity(std::span<const std::uint8_t> d, std::size_t at, std::span<const std::uint8_t> key)
{
    // Worked on a copy, since the length field has to be changed and the received bytes are
    // read-only.
    std::vector<std::uint8_t> covered(d.begin(), d.begin() + std::ptrdiff_t(at));
    // The 24 bytes are the attribute's 4-byte header and its 20-byte MAC. With MESSAGE-INTEGRITY
    // at offset 100 the length becomes 104, whatever follows it in the datagram, so a FINGERPRINT
    // added afterwards does not disturb the MAC.
    Set16(covered, 2, at + 24 - HeaderBytes);
    return digest::HmacSha1(key, covered);
}

// Must be given the same datagram that m was parsed from, because m holds only an offset into it.
// Parse accepted MESSAGE-INTEGRITY only at exactly 20 bytes, so the comparison stays within the
// datagram.
bool Signed(std::span<const std::uint8_t> d, const TParsed& m, std::span<const std::uint8_t> key)
{
    if (!m.Integrity)
        return false;
    const auto mac = Integrity(d, *m.Integrity, key);
    return std::equal(mac.begin(), mac.end(), d.begin() + std::ptrdiff_t(*m.Integrity + 4));
}

} // namespace

// A first byte from 0x40 to 0x4F cannot begin a STUN message, whose top two bits are zero, so
// Offer can try this form before Parse. The payload returned is a view into d. A stated length of
// 5 fits datagrams of 9 to 12 bytes.
std::optional<TChannelData> ParseChannelData(std::span<const std::uint8_t> d)
{
    if (d.size() < 4 || d[0] < 0x40 || d[0] > 0x4F)
        return std::nullopt;
    const std::size_t length = Get16(d, 2);
    // Over UDP the padding to four bytes may be there or not, nothing more.
    if (length > d.size() - 4 || d.size() - 4 - length > 3)
        return std::nullopt;
    return TChannelData{Get16(d, 0), d.subspan(4, length)};
}

// Adds four bytes in front and no padding, which TURN leaves optional over UDP. The payload must
// be shorter than 65536 bytes for its length to fit.
std::vector<std::uint8_t> ChannelData(std::uint16_t channel, std::span<const std::uint8_t> payload)
{
    std::vector<std::uint8_t> m;
    m.reserve(payload.size() + 4);
    Put16(m, channel);
    Put16(m, std::uint16_t(payload.size()));
    m.insert(m.end(), payload.begin(), payload.end());
    return m;
}

// The MD5 of "user:realm:password". The realm comes from the server, so the key cannot be made
// before the first 401; until then key is empty, and Seal takes that as the sign to leave requests
// unsigned.
std::vector<std::uint8_t> LongTermKey(const TCredentials& c, const std::string& realm)
{
    const auto md5 = digest::Md5(Bytes(c.User + ":" + realm + ":" + c.Password));
    return {md5.begin(), md5.end()};
}

TTurnClient::TTurnClient(const TEndpoint& s, TCredentials c, std::uint32_t now) : server(s), credentials(std::move(c))
{
    // Unsigned first: the server's 401 tells the realm and the nonce.
    Request(Allocate, {{aRequestedTransport, {Udp, 0, 0, 0}}}, now);
}

void TTurnClient::Request(std::uint16_t method, std::vector<TAttribute> attributes, std::uint32_t now,
                          const TEndpoint& p)
{
    TPending r;
    r.Method = method;
    r.Attributes = std::move(attributes);
    // Due at once: the request goes out with the next call of Due, nothing being sent from here.
    r.Next = now;
    r.Peer = p;
    Seal(r);
    // One of each kind at a time (a permission per address): a newer one
    // replaces what is still waiting.
    std::erase_if(pending, [&](const TPending& x) {
        // A replaced request takes its transaction id with it, so a late answer to it finds no
        // match in Offer.
        return x.Method == method && (method != CreatePermission || x.Peer.Address == p.Address);
    });
    // Release relies on the newest request standing last.
    pending.push_back(std::move(r));
}

// Builds the bytes anew from the method and the stored attributes, with a fresh id and whatever
// realm, nonce and key are held now. Answered calls it again after a 401 or 438, while the timed
// resends in Due repeat the same bytes under the same id.
void TTurnClient::Seal(TPending& r)
{
    r.Id = stun::NewTransactionId();
    r.Bytes = Header(r.Method, r.Id);
    for (const auto& a : r.Attributes)
        Append(r.Bytes, a.Type, a.Value);
    // Noted per request, since a key may arrive while an unsigned request is still waiting; Offer
    // demands a signed answer only for a signed request.
    r.Signed = !key.empty();
    if (!r.Signed)
        return;
    Append(r.Bytes, aUsername, Bytes(credentials.User));
    Append(r.Bytes, aRealm, Bytes(realm));
    Append(r.Bytes, aNonce, Bytes(nonce));
    // The MAC is computed over the message before its own attribute is there, with the length set
    // as if it were. Appending the 20-byte MAC then gives the header that same length, so
    // MESSAGE-INTEGRITY has to be appended last.
    const std::size_t at = r.Bytes.size();
    const auto mac = Integrity(r.Bytes, at, key);
    Append(r.Bytes, aMessageIntegrity, mac);
}

// Collects the datagrams to send at this moment. Refreshes that have come due are first turned
// into pending requests, so the loop below sends them in the same call, and because Request
// changes pending this must not happen inside the loop.
std::vector<std::vector<std::uint8_t>> TTurnClient::Due(std::uint32_t now)
{
    // Taken in any state: this is how the farewell that Release prepares still gets out after the
    // state has become Released.
    auto out = std::exchange(unsent, {});
    if (state == TState::Allocated) {
        if (std::int32_t(now - refreshAt) >= 0) {
            refreshAt = now + LifetimeS * 1000;  // pushed on by the answer
            // The lifetime is a 32-bit value of which only the lower two bytes are filled, so
            // LifetimeS must stay below 65536.
            Request(Refresh, {{aLifetime, {0, 0, std::uint8_t(LifetimeS >> 8), std::uint8_t(LifetimeS)}}}, now);
        }
        for (auto& p : permissions)
            if (p.Granted && std::int32_t(now - p.RefreshAt) >= 0) {
                // Moved on before the answer comes, or each call would queue the request afresh
                // and restart its resends. Answered leaves the date of a permission already
                // granted as it is.
                p.RefreshAt = now + PermissionRefreshMs;
                // A permission is for an address alone, so the port is a filler.
                Request(CreatePermission, {{aXorPeerAddress, XorAddress({p.Address, 1})}}, now, {p.Address, 1});
            }
        if (peer && bound && std::int32_t(now - channelRefreshAt) >= 0) {
            channelRefreshAt = now + ChannelRefreshMs;
            // The first attribute is the 16-bit channel number 0x4000 followed by two reserved
            // bytes.
            Request(ChannelBind, {{aChannelNumber, {0x40, 0, 0, 0}}, {aXorPeerAddress, XorAddress(*peer)}}, now, *peer);
        }
    }
    for (auto it = pending.begin(); it != pending.end();) {
        if (std::int32_t(now - it->Next) < 0) {
            ++it;
            continue;
        }
        if (it->Sent == Sends) {
            // Worked out before the erase, which ends the life of the request it points to.
            const bool allocation = it->Method == Allocate || it->Method == Refresh;
            it = pending.erase(it);
            if (allocation || state == TState::Allocating)
                Fail(QT_TRANSLATE_NOOP("TTurn", "The relay (TURN server) did not answer."));
            else
                Fail(QT_TRANSLATE_NOOP("TTurn", "The relay (TURN server) stopped answering."));
            // Fail has emptied pending, so the loop cannot go on; what was gathered before is
            // still returned.
            return out;
        }
        ++it->Sent;
        // The waits double from FirstTimeoutMs, except that the one after the last send is 16
        // times the first.
        it->Next = now + (it->Sent == Sends ? FirstTimeoutMs * 16 : it->Timeout);
        it->Timeout *= 2;
        out.push_back(it->Bytes);
        ++it;
    }
    return out;
}

// The first failure stands, and a released client does not turn into a failed one. Since pending
// is emptied, a caller must not go on using an iterator or reference into it.
void TTurnClient::Fail(const char* why)
{
    if (state == TState::Failed || state == TState::Released)
        return;
    state = TState::Failed;
    failure = why;
    pending.clear();
}

bool TTurnClient::Permitted(std::uint32_t address) const
{
    return std::any_of(permissions.begin(), permissions.end(),
                       [address](const TPermission& p) { return p.Address == address && p.Granted; });
}

// Before the allocation exists the address is only noted, and Answered requests all noted ones
// once it does. Asking again for a known address adds no second entry but does send a new request.
void TTurnClient::Permit(std::uint32_t address, std::uint32_t now)
{
    // The zero refresh time is not looked at while Granted is false; the first success sets it.
    if (std::none_of(permissions.begin(), permissions.end(), [address](const TPermission& p) { return p.Address == address; }))
        permissions.push_back({address, false, 0});
    if (state == TState::Allocated)
        Request(CreatePermission, {{aXorPeerAddress, XorAddress({address, 1})}}, now, {address, 1});
}

// Like Permit, only notes the peer until the allocation exists. Binding the same peer again does
// nothing, so a working channel is not disturbed.
void TTurnClient::Bind(const TEndpoint& p, std::uint32_t now)
{
    if (peer == p)
        return;
    peer = p;
    // Until the new ChannelBind is answered, Wrap falls back to Send indications, and channel data
    // arriving is not attributed to the new peer.
    bound = false;
    if (state == TState::Allocated)
        Request(ChannelBind, {{aChannelNumber, {0x40, 0, 0, 0}}, {aXorPeerAddress, XorAddress(p)}}, now, p);
}

std::vector<std::uint8_t> TTurnClient::Wrap(std::span<const std::uint8_t> payload) const
{
    // A bound channel costs 4 bytes per datagram. The indication below costs 36 plus padding: 20
    // for the header, 12 for the peer's address and 4 for the data attribute's header.
    if (bound)
        return ChannelData(Channel, payload);
    // A Send indication needs no signature, only the permission.
    auto m = Header(SendMethod | IndicationClass, stun::NewTransactionId());
    // Without a peer the address would be all zeros; Pump wraps nothing until the client has one.
    Append(m, aXorPeerAddress, XorAddress(peer.value_or(TEndpoint{})));
    Append(m, aData, payload);
    return m;
}

// Lets the allocation go with a Refresh of lifetime 0. It is sent once, without resends or waiting
// for an answer, and the caller must still fetch it through Due, as the relay's destructor does.
// While still Allocating, nothing is prepared and only the state changes.
void TTurnClient::Release(std::uint32_t now)
{
    if (state == TState::Allocated) {
        pending.clear();
        Request(Refresh, {{aLifetime, {0, 0, 0, 0}}}, now);
        // Copied out of pending, because the clearing that follows would drop it.
        unsent.push_back(pending.back().Bytes);
        pending.clear();
    }
    if (state != TState::Failed)
        state = TState::Released;
}

// Sorts one datagram: from another sender it is NotOurs, from the server it is Data when it
// carries an acceptable payload, and Control otherwise. Malformed and unexpected messages from the
// server thus count as Control too and do not reach ENet. Payload points into d.
TFromServer TTurnClient::Offer(std::span<const std::uint8_t> d, const TEndpoint& from, std::uint32_t now)
{
    TFromServer f;
    if (!(from == server))
        return f;
    f.Kind = TFromServer::TKind::Control;
    if (state != TState::Allocated && state != TState::Allocating)
        return f;
    if (const auto c = ParseChannelData(d)) {
        // Channel data does not name its sender; the bound peer is filled in, so without a binding
        // it is swallowed.
        if (bound && peer && c->Channel == Channel) {
            f.Kind = TFromServer::TKind::Data;
            f.Peer = *peer;
            f.Payload = c->Payload;
        }
        return f;
    }
    const auto m = Parse(d);
    if (!m)
        return f;
    if (m->Type == (DataMethod | IndicationClass)) {
        // Indications carry no signature here, so the permission already granted for the peer's
        // address decides whether the payload counts.
        if (state == TState::Allocated && m->Peer && m->Data && Permitted(m->Peer->Address)) {
            f.Kind = TFromServer::TKind::Data;
            f.Peer = *m->Peer;
            f.Payload = *m->Data;
        }
        return f;
    }
    const auto it = std::find_if(pending.begin(), pending.end(), [&](const TPending& p) {
        // The id sits at bytes 8 to 19, which exist because Parse accepted the message.
        return std::equal(p.Id.begin(), p.Id.end(), d.begin() + 8);
    });
    // The type must be a success or an error of the very method that was asked under this id.
    if (it == pending.end() || (m->Type != (it->Method | SuccessClass) && m->Type != (it->Method | ErrorClass)))
        return f;
    // A signed request's answer is signed with our key, or it is not the
    // server's; only the two errors that tell the key's parts come unsigned.
    const bool keyNews = m->Type == (it->Method | ErrorClass) && (m->ErrorCode == 401 || m->ErrorCode == 438);
    if (it->Signed && !keyNews && !Signed(d, *m, key))
        return f;
    // Taken out of the list before Answered runs, which may add requests to pending or, through
    // Fail, empty it.
    TPending request = std::move(*it);
    pending.erase(it);
    Answered(request, m->Type, *m, now);
    return f;
}

// Acts on a matched answer. An error either sends the request again with new REALM or NONCE data
// or fails the whole client, even when only a permission or channel was refused. A success updates
// the state, and for Allocate and Refresh also sets the next refresh time.
void TTurnClient::Answered(TPending& r, std::uint16_t type, const TParsed& m, std::uint32_t now)
{
    if (type == (r.Method | ErrorClass)) {
        const int code = m.ErrorCode.value_or(0);
        // Expected once, for the unsigned Allocate. A 401 to a signed request falls through to the
        // switch and means that the credentials were refused.
        if (code == 401 && !r.Signed && !m.Realm.empty() && !m.Nonce.empty()) {
            realm = m.Realm;
            nonce = m.Nonce;
            key = LongTermKey(credentials, realm);
            r.Sent = 0;
            r.Timeout = FirstTimeoutMs;
            r.Next = now;
            // Now that key is set, this signs the request and gives it a new id; its resend
            // schedule starts over above.
            Seal(r);
            pending.push_back(std::move(r));
            return;
        }
        // The nonce has gone stale. The key does not depend on it, so replacing the nonce and
        // sealing again is enough. Stale travels with the request and bounds the retries, so a
        // server that keeps answering 438 ends in the default failure below.
        if (code == 438 && r.Signed && !m.Nonce.empty() && r.Stale < StaleNonces) {
            nonce = m.Nonce;
            ++r.Stale;
            r.Sent = 0;
            r.Timeout = FirstTimeoutMs;
            r.Next = now;
            Seal(r);
            pending.push_back(std::move(r));
            return;
        }
        if (r.Method == Refresh && code == 437)
            return Fail(QT_TRANSLATE_NOOP("TTurn", "The relay (TURN server) let the allocation go."));
        switch (code) {
        case 401:
            return Fail(QT_TRANSLATE_NOOP("TTurn", "The relay (TURN server) refused the user name or password."));
        case 300:
            // Never followed: the game sends to no server the player did
            // not name.
            return Fail(QT_TRANSLATE_NOOP("TTurn", "The relay (TURN server) sent us to another server, which the "
                                                   "game does not follow."));
        case 403:
            return Fail(QT_TRANSLATE_NOOP("TTurn", "The relay (TURN server) forbids relaying to the other player."));
        case 486:
        case 508:
            return Fail(QT_TRANSLATE_NOOP("TTurn", "The relay (TURN server) has no room for another allocation."));
        default:
            return Fail(QT_TRANSLATE_NOOP("TTurn", "The relay (TURN server) refused the request."));
        }
    }
    switch (r.Method) {
    case Allocate:
        // An allocation without its addresses or with no time to live cannot be used.
        if (!m.Relayed || !m.Mapped || !m.Lifetime || *m.Lifetime == 0)
            return Fail(m.Ipv6Relayed ? QT_TRANSLATE_NOOP("TTurn", "The relay (TURN server) offers only IPv6.")
                                      : QT_TRANSLATE_NOOP("TTurn", "The relay (TURN server) gave a broken answer."));
        relayed = *m.Relayed;
        mapped = *m.Mapped;
        lifetimeS = *m.Lifetime;
        state = TState::Allocated;
        // Catches up on what Permit noted while there was no allocation to attach it to.
        for (auto& p : permissions)
            Request(CreatePermission, {{aXorPeerAddress, XorAddress({p.Address, 1})}}, now, {p.Address, 1});
        if (peer)
            Request(ChannelBind, {{aChannelNumber, {0x40, 0, 0, 0}}, {aXorPeerAddress, XorAddress(*peer)}}, now, *peer);
        break;
    case Refresh:
        if (!m.Lifetime)
            return Fail(QT_TRANSLATE_NOOP("TTurn", "The relay (TURN server) gave a broken answer."));
        // The server may grant another lifetime than was asked for, so its figure sets the next
        // refresh.
        lifetimeS = *m.Lifetime;
        break;
    case CreatePermission:
        for (auto& p : permissions)
            if (p.Address == r.Peer.Address && !p.Granted) {
                // Reached only on the first grant; from then on Due moves the refresh time itself.
                p.Granted = true;
                p.RefreshAt = now + PermissionRefreshMs;
            }
        return;
    case ChannelBind:
        // An answer for a peer that Bind has since replaced is ignored.
        if (peer == r.Peer) {
            if (!bound)
                channelRefreshAt = now + ChannelRefreshMs;
            bound = true;
        }
        return;
    }
    // A minute before the lifetime runs out, or halfway through a short one.
    const std::uint32_t ahead = lifetimeS > 120 ? lifetimeS - 60 : lifetimeS / 2;
    // A lifetime of 600 s gives a refresh after 540 s, and one of 100 s after 50 s. A lifetime of
    // 1 s halves to 0, which the minimum raises to 1 s, so that Due does not refresh on each call.
    refreshAt = now + std::max<std::uint32_t>(ahead, 1) * 1000;
}

// --- the relay under an ENet host

std::unique_ptr<TRelayOverENet> TRelayOverENet::Make(const TEndpoint& server, const TCredentials& credentials,
                                                     std::string* error)
{
    // Non-blocking, because Pump reads until nothing is left and must not hang there.
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    // The port in a is 0, so the system picks a free one and getsockname tells which. The order
    // matters: each step runs only if the one before it succeeded.
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
        if (fd >= 0)
            close(fd);
        if (error)
            *error = QT_TRANSLATE_NOOP("TTurn", "No socket could be had on the loopback for the relay.");
        return nullptr;
    }
    // The new object takes over fd and closes it in its destructor. Endpoints hold the address in
    // the machine's byte order, so INADDR_LOOPBACK goes in unconverted.
    return std::unique_ptr<TRelayOverENet>(
        new TRelayOverENet(server, credentials, fd, {INADDR_LOOPBACK, ntohs(a.sin_port)}));
}

TRelayOverENet::TRelayOverENet(const TEndpoint& server, const TCredentials& credentials, int f, const TEndpoint& s)
    : client(server, credentials, enet_time_get()), fd(f), standIn(s)
{
}

TRelayOverENet::~TRelayOverENet()
{
    // The allocation is let go from the host's socket while there is one;
    // otherwise it runs out on the relay by itself.
    if (host && Intercepting(host, this)) {
        // Release only prepares the farewell; Due hands it over, and it has to be sent while the
        // host's socket is still there.
        client.Release(enet_time_get());
        for (const auto& d : client.Due(enet_time_get()))
            SendToServer(d);
        RemoveIntercept(host, this);
    }
    close(fd);
}

void TRelayOverENet::Attach(ENetHost* h)
{
    host = h;
    AddIntercept(host, this, &TRelayOverENet::Intercept);
    // The Allocate request has waited in the client since construction and goes out here for the
    // first time.
    Service();
}

// Names the peer up front, whereas after Welcome the peer stays open until its first datagram
// arrives in Intercept.
void TRelayOverENet::Reach(const TEndpoint& hostRelayed)
{
    reach = hostRelayed;
    client.Bind(hostRelayed, enet_time_get());
}

void TRelayOverENet::Welcome() { welcoming = true; }

bool TRelayOverENet::Ready() const
{
    // With a peer to reach, the channel must be bound; when welcoming, the permission for the
    // relay's own address must be granted. Until then Pump holds ENet's datagrams back.
    return client.State() == TTurnClient::TState::Allocated && (!reach || client.Bound()) &&
           (!welcoming || client.Permitted(client.Relayed().Address));
}

// Uses the ENet host's own socket, because the server ties the allocation to the address it sees
// requests come from. The host must be attached by then.
void TRelayOverENet::SendToServer(std::span<const std::uint8_t> d)
{
    ENetAddress to{};
    to.host = htonl(client.Server().Address);
    to.port = client.Server().Port;
    ENetBuffer buffer;
    buffer.data = const_cast<std::uint8_t*>(d.data());
    buffer.dataLength = d.size();
    // A send that fails is a lost datagram: TURN's schedule and ENet's
    // resends see to it.
    enet_socket_send(host->socket, &to, &buffer, 1);
}

void TRelayOverENet::Service()
{
    if (!host || !Intercepting(host, this))
        return;
    const std::uint32_t now = enet_time_get();
    // The joiner's allocation on the same relay sends from the relay's own
    // address: that is the one permission the host needs, and all it can
    // know before the joiner's first datagram.
    if (welcoming && !permitted && client.State() == TTurnClient::TState::Allocated) {
        // Asked once; the client itself renews the permission afterwards. It comes before Due so
        // that the request leaves in this same call.
        client.Permit(client.Relayed().Address, now);
        permitted = true;
    }
    for (const auto& d : client.Due(now))
        SendToServer(d);
    Pump();
}

void TRelayOverENet::Pump()
{
    // A joining host's socket gets its port from the system on its first
    // send, and ENet's own note of its address stays empty: asked until
    // known.
    if (socketPort == 0) {
        ENetAddress own{};
        if (enet_socket_get_address(host->socket, &own) == 0)
            socketPort = own.port;
    }
    // ENet does not build datagrams larger than this, so none is cut short.
    std::array<std::uint8_t, ENET_PROTOCOL_MAXIMUM_MTU> buffer;
    while (true) {
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t n = recvfrom(fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
        // A negative result is the usual way out: the socket does not block and has nothing more
        // to read.
        if (n < 0)
            break;
        // Only ENet's own socket speaks to the stand-in.
        if (from.sin_addr.s_addr != htonl(INADDR_LOOPBACK) || ntohs(from.sin_port) != socketPort)
            continue;
        const std::span<const std::uint8_t> d(buffer.data(), std::size_t(n));
        if (!Ready() || !client.Peer()) {
            // Before the way is there: the last few, sent once it is.
            if (held.size() == 8)
                held.erase(held.begin());
            // Copied, since the next recvfrom overwrites the buffer.
            held.emplace_back(d.begin(), d.end());
            continue;
        }
        SendToServer(client.Wrap(d));
    }
    // Asked apart from the loop, because the way may have opened with no new datagram there to
    // notice it.
    if (!held.empty() && Ready() && client.Peer()) {
        for (const auto& d : held)
            SendToServer(client.Wrap(d));
        held.clear();
    }
}

TIntercepted TRelayOverENet::Intercept(ENetHost* host, void* self)
{
    auto* relay = static_cast<TRelayOverENet*>(self);
    const std::span<const std::uint8_t> d(host->receivedData, host->receivedDataLength);
    const TEndpoint from{ntohl(host->receivedAddress.host), host->receivedAddress.port};
    const std::uint32_t now = enet_time_get();
    // Payload points into the host's receive buffer, which has to stay untouched until ENet has
    // taken the datagram.
    const auto f = relay->client.Offer(d, from, now);
    switch (f.Kind) {
    case TFromServer::TKind::NotOurs:
        return TIntercepted::Pass;
    case TFromServer::TKind::Control:
        // Answers may make requests due (a signed Allocate after the 401):
        // sent now rather than on the next service.
        for (const auto& out : relay->client.Due(now))
            relay->SendToServer(out);
        return TIntercepted::Taken;
    case TFromServer::TKind::Data:
        break;
    }
    if (!relay->client.Peer()) {
        // The host's first relayed datagram names the joiner: from now on
        // the channel goes there.
        relay->client.Bind(f.Peer, now);
        // Sends the ChannelBind just queued at once, so that the channel's shorter framing is
        // available sooner.
        for (const auto& out : relay->client.Due(now))
            relay->SendToServer(out);
    } else if (!(f.Peer == *relay->client.Peer())) {
        return TIntercepted::Taken;  // one peer per relay; a stranger on it is dropped
    }
    // For ENet, the datagram came from the stand-in: the peer it knows.
    host->receivedData = const_cast<std::uint8_t*>(f.Payload.data());
    // Together with the line above this drops the relay's framing without copying: ENet sees a
    // shorter datagram that begins further into its own buffer.
    host->receivedDataLength = f.Payload.size();
    host->receivedAddress.host = htonl(relay->standIn.Address);
    host->receivedAddress.port = relay->standIn.Port;
    return TIntercepted::Rewritten;
}

const char* const NoServerAdvice = QT_TRANSLATE_NOOP(
    "TTurn", "No STUN or TURN server is set, so from another network the other player gets in only through a port "
             "opened on the host's router. Name a STUN server (StunServer in [Online] of zarnok.ini, or --stun) to "
             "punch a hole through two home routers, and a TURN server (TurnServer and TurnUser, with the password "
             "in TurnPassword or a file given to --turn-password-file) to relay the game where nothing else gets "
             "through.");

std::optional<std::string> ReadPasswordFile(const std::string& path, std::string* error)
{
    const auto fail = [error](const char* why) -> std::optional<std::string> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const int f = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (f < 0)
        return fail(QT_TRANSLATE_NOOP("TTurn", "The TURN password file cannot be read."));
    std::string text;
    char buffer[256];
    ssize_t n;
    // A password is a line, not a file's worth.
    while (text.size() < 4096 && (n = read(f, buffer, sizeof buffer)) > 0)
        text.append(buffer, std::size_t(n));
    close(f);
    // Cuts at the first line end of either kind, so "abc\r\n" gives "abc". Without one,
    // find_first_of returns npos and the whole text stays. Spaces are kept as part of the
    // password.
    text = text.substr(0, text.find_first_of("\r\n"));
    if (text.empty())
        return fail(QT_TRANSLATE_NOOP("TTurn", "The TURN password file holds no password on its first line."));
    return text;
}

} // namespace net::turn
