// SPDX-License-Identifier: MIT
// Services network sessions until a condition holds, for tests that wait on
// the loopback.
#pragma once

#include "net/session.h"

#include <chrono>
#include <functional>
#include <initializer_list>
#include <thread>

namespace net {

// Services the sessions until `done`, or false once `ms` have passed.
inline bool Until(const std::function<bool()>& done, std::initializer_list<TNetSession*> sessions, int ms = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        for (auto* s : sessions)
            s->Service();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

} // namespace net
