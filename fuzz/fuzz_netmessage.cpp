// SPDX-License-Identifier: MIT
// A peer's message on arbitrary bytes: either it is dropped with a reason,
// or it is a message whose own encoding is exactly the bytes that came.
#include "net/netmessages.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string why;
    auto m = net::ParseMessage({data, size}, &why);
    if (!m) {
        if (why.empty())
            std::abort();
        return 0;
    }
    const auto bytes = net::Encode(*m);
    if (bytes.size() != size || !std::equal(bytes.begin(), bytes.end(), data))
        std::abort();
    return 0;
}
