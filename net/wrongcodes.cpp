// SPDX-License-Identifier: MIT
#include "net/wrongcodes.h"

#include "net/session.h"

#include <algorithm>

namespace net {

// Each wrong code moves its address's entry to the back, so the front stays the least recently
// wrong, and LockedOutMs later reads the lock-out recorded here.
TWrongCodeBook::TEntry& TWrongCodeBook::Wrong(std::uint32_t address, std::uint32_t now)
{
    // An entry whose lock-out still runs is kept however old, since dropping it would end the
    // lock-out early.
    std::erase_if(entries, [now](const TEntry& e) { return !Locked(e, now) && now - e.LastAt >= THostLimits::ForgiveMs; });
    auto it = std::find_if(entries.begin(), entries.end(), [address](const TEntry& e) { return e.Address == address; });
    TEntry entry;
    if (it != entries.end()) {
        entry = *it;
        entries.erase(it);
    } else {
        // Beyond this many, whoever has been wrong least lately is forgotten.
        if (entries.size() >= THostLimits::RememberedAddresses)
            entries.erase(entries.begin());
        entry.Address = address;
    }
    ++entry.Count;
    entry.LastAt = now;
    if (++entry.SinceLockOut >= THostLimits::WrongCodesPerAddress) {
        // LockedForMs outlives its lock-out, so the next can double it: 30000 becomes 60000, if
        // the cap allows.
        entry.LockedForMs = entry.LockOuts == 0 ? THostLimits::LockOutMs
                                                : std::min(entry.LockedForMs * 2, THostLimits::LongestLockOutMs);
        entry.LockedAt = now;
        ++entry.LockOuts;
        entry.SinceLockOut = 0;
    }
    entries.push_back(entry);
    return entries.back();
}

std::uint32_t TWrongCodeBook::LockedOutMs(std::uint32_t address, std::uint32_t now) const
{
    // Locked has shown the elapsed time is below LockedForMs, so the unsigned subtraction cannot
    // wrap.
    for (const TEntry& e : entries)
        if (e.Address == address)
            return Locked(e, now) ? e.LockedForMs - (now - e.LockedAt) : 0;
    return 0;
}

} // namespace net
