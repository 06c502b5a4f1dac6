// SPDX-License-Identifier: MIT
// What the tests of the "Play online" dialog open it with, started at once
// as from the command line, and the wait on the event loop the dialogs and
// their sessions live on.
#pragma once

#include "shell/onlinedialog.h"
#include "tests/support/wait.h"

#include <cstdint>
#include <functional>

// A host waiting on port for the code given (empty: one the dialog makes up).
inline TOnlineRequest Hosting(std::uint16_t port, const QString& code = {})
{
    TOnlineRequest r;
    r.Port = port;
    r.Code = code;
    r.StartAtOnce = true;
    return r;
}

// A joiner of address (host:port, or an invitation as pasted) with the code
// typed (empty: the one an invitation carries).
inline TOnlineRequest Joining(const QString& address, const QString& code = {})
{
    TOnlineRequest r;
    r.Host = false;
    r.Address = address;
    r.Code = code;
    r.StartAtOnce = true;
    return r;
}

// Runs the event loop until done, or false once ms have passed; between runs
// at every turn too, for a server of the test's own that must answer.
inline bool Until(const std::function<bool()>& done, int ms = 10000, const std::function<void()>& between = {})
{
    return WaitUntil([&] {
        if (between)
            between();
        return done();
    }, ms);
}
