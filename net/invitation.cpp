// SPDX-License-Identifier: MIT
#include "net/invitation.h"
#include "net/playertext.h"

#include <algorithm>

namespace net {

namespace {
// Writes an invitation as one line of text, reads it back strictly, and builds the one a host
// gives out. Reading works from the outside in: blanks, scheme, length, join code, then the relay
// cut off the end, then the endpoints between commas. The first thing wrong ends it with a
// sentence for the player. HostInvitation passes its endpoints through the same endpoint parser,
// so what it lists can be read again.
constexpr std::string_view Scheme = "zarnok:";
constexpr std::string_view RelayMark = ";relay=";
// Far more than four endpoints need, far less than a flood.
constexpr std::size_t MaxTextBytes = 160;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool SchemeAt(std::string_view text)
{
    // The size is tested first so that the comparison cannot run past a short text. Only the
    // text's letters are lowered, so Scheme itself must stay in lower case.
    return text.size() >= Scheme.size() &&
           std::equal(Scheme.begin(), Scheme.end(), text.begin(),
                      [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? char(b - 'A' + 'a') : b); });
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}
} // namespace

std::string ToText(const TInvitation& invitation, bool link)
{
    std::string text(Scheme);
    if (link)
        text += "//";
    text += ToString(invitation.Code);
    // The first endpoint follows the code's '@', each later one a comma.
    char separator = '@';
    for (const auto& e : invitation.Endpoints) {
        text += separator;
        text += ToString(e);
        separator = ',';
    }
    if (invitation.Relay)
        text += std::string(RelayMark) + ToString(*invitation.Relay);
    return text;
}

bool LooksLikeInvitation(std::string_view text) { return SchemeAt(Trimmed(text)); }

std::optional<TInvitation> ParseInvitation(std::string_view text, std::string* why)
{
    // The reason is written only on failure; on success *why keeps what it held.
    const auto fail = [why](const char* reason) -> std::optional<TInvitation> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    text = Trimmed(text);
    if (!SchemeAt(text))
        return fail(QT_TRANSLATE_NOOP("TInvitation", "An invitation begins with zarnok:."));
    if (text.size() > MaxTextBytes)
        return fail(QT_TRANSLATE_NOOP("TInvitation", "The invitation is too long to be one."));
    text.remove_prefix(Scheme.size());
    if (text.starts_with("//"))
        text.remove_prefix(2);
    const auto at = text.find('@');
    // A missing '@' gives npos, which fails here too, so the loop below has its six characters.
    if (at != JoinCodeLength)
        return fail(QT_TRANSLATE_NOOP("TInvitation", "The invitation's join code is not six letters and digits."));
    TInvitation invitation;
    for (std::size_t i = 0; i < JoinCodeLength; ++i) {
        const char c = text[i];
        // Small letters are raised before the alphabet is tested, so "k7mqx2" reads as K7MQX2.
        invitation.Code[i] = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    }
    if (!IsJoinCode(invitation.Code))
        return fail(QT_TRANSLATE_NOOP("TInvitation", "The invitation's join code holds a character no join code has "
                                                     "(never 0, 1, I, L or O)."));
    text.remove_prefix(at + 1);
    if (const auto mark = text.find(RelayMark); mark != std::string_view::npos) {
        // Everything after the mark must be one endpoint, so anything trailing it fails. The relay
        // is cut off before the commas are split, and so does not count towards MaxEndpoints.
        const auto relay = ParseEndpoint(text.substr(mark + RelayMark.size()));
        if (!relay)
            return fail(QT_TRANSLATE_NOOP("TInvitation", "The invitation's relay is not a.b.c.d:port."));
        invitation.Relay = *relay;
        text = text.substr(0, mark);
    }
    while (true) {
        const auto comma = text.find(',');
        // Without a comma, substr takes all that is left. An empty list or a comma at the end
        // leaves an empty piece, which does not parse, so at least one endpoint is needed.
        const auto endpoint = ParseEndpoint(text.substr(0, comma));
        if (!endpoint)
            return fail(QT_TRANSLATE_NOOP("TInvitation", "The invitation holds an address that is not a.b.c.d:port."));
        if (std::find(invitation.Endpoints.begin(), invitation.Endpoints.end(), *endpoint) !=
            invitation.Endpoints.end())
            return fail(QT_TRANSLATE_NOOP("TInvitation", "The invitation holds an address twice."));
        // Tested before adding: with MaxEndpoints at four, a fifth different address is refused.
        if (invitation.Endpoints.size() == TInvitation::MaxEndpoints)
            return fail(QT_TRANSLATE_NOOP("TInvitation", "The invitation holds too many addresses."));
        invitation.Endpoints.push_back(*endpoint);
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    return invitation;
}

TInvitation HostInvitation(const TJoinCode& code, std::uint16_t port, const std::optional<TEndpoint>& mapped,
                           const std::vector<std::uint32_t>& localAddresses, const std::optional<TEndpoint>& relayed)
{
    TInvitation invitation{code, {}, relayed};
    const auto add = [&](const TEndpoint& e) {
        if (invitation.Endpoints.size() < TInvitation::MaxEndpoints && e.Port != 0 &&
            ParseEndpoint(ToString(e)) &&
            std::find(invitation.Endpoints.begin(), invitation.Endpoints.end(), e) == invitation.Endpoints.end())
            invitation.Endpoints.push_back(e);
    };
    // The mapped endpoint goes in first so that local addresses cannot crowd it out. With it and
    // five usable local ones, the last two are left off.
    if (mapped)
        add(*mapped);
    for (std::uint32_t a : localAddresses)
        add({a, port});
    return invitation;
}

} // namespace net
