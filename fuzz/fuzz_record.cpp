// SPDX-License-Identifier: MIT
// The game record reader on arbitrary bytes: either the input is refused
// with an error text, or it is a record whose own file form reads back as
// the same record, and whose keys, handed out frame by frame, are exactly as
// many as it says it holds.
#include "game/record.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    auto rec = TGameRecord::Parse({data, size}, &error);
    if (!rec) {
        if (error.empty())
            std::abort();
        return 0;
    }
    const auto bytes = rec->Serialize();
    auto again = TGameRecord::Parse(bytes, &error);
    if (!again || !(*again == *rec))
        std::abort();
    TRecordCursor cursor(*rec);
    std::uint32_t frames = 0;
    while (!cursor.AtEnd()) {
        if (cursor.Next().Bits & ~TFrameKeys::Mask)
            std::abort();
        ++frames;
    }
    if (frames != rec->FrameCount())
        std::abort();
    return 0;
}
