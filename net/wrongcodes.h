// SPDX-License-Identifier: MIT
// TWrongCodeBook: the host's wrong join codes by address, and the short
// lock-outs they earn.
//
// A few wrong codes from one address shut that address out for half a
// minute; each further round of them from it shuts it out for twice as long
// as the last, up to a few minutes. A player who mistyped waits a little and
// tries again; a machine that keeps guessing gets a handful of tries in ever
// longer whiles. An address that has sent no wrong code for a long while
// starts afresh. Only that address is ever shut out, never anyone else, and
// the hosting goes on throughout (THostLimits holds the figures).
//
// The times are the caller's milliseconds (the session's ENet clock, a
// test's own), compared by differences so that the clock may wrap.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace net {

class TWrongCodeBook {
public:
    struct TEntry {
        std::uint32_t Address = 0;
        int Count = 0;              // wrong codes from there since it started afresh
        int SinceLockOut = 0;       // of them, since its last lock-out began
        int LockOuts = 0;
        std::uint32_t LastAt = 0;   // its last wrong code
        std::uint32_t LockedAt = 0; // its last lock-out began
        std::uint32_t LockedForMs = 0;
        // Kept here for the session: when its player was last told of it.
        std::optional<std::uint32_t> ToldAt;
    };
    // Counts a wrong code from `address`, which may begin a lock-out; the
    // entry stays valid until the next call.
    TEntry& Wrong(std::uint32_t address, std::uint32_t now);
    // The lock-out the code just counted began, 0 when it began none.
    static std::uint32_t BegunLockOutMs(const TEntry& e) { return e.LockOuts > 0 && e.SinceLockOut == 0 ? e.LockedForMs : 0; }
    // Milliseconds `address` stays shut out, 0 when it may try.
    std::uint32_t LockedOutMs(std::uint32_t address, std::uint32_t now) const;
    std::size_t Size() const { return entries.size(); }

private:
    static bool Locked(const TEntry& e, std::uint32_t now) { return now - e.LockedAt < e.LockedForMs; }
    std::vector<TEntry> entries; // the least lately wrong first
};

} // namespace net
