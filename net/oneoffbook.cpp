// SPDX-License-Identifier: MIT
#include "net/oneoffbook.h"

#include <algorithm>

namespace net {

namespace {

// Compares the one-off sounds of frames run twice, so that only the differences are acted on.
// Heard() records a first run, RunAgainFrom() marks the earliest frame to be redone, Rerun()
// collects the second run, and Settle() turns the two lists into retractions and late starts and
// lifts the mark. Forget() drops old frames from heard_, which would otherwise go on growing.
template <class T, class Event>
int SameBefore(const std::vector<T>& list, TOneOffKind kind, int who, std::uint32_t frame, Event event)
{
    return int(std::count_if(list.begin(), list.end(), [&](const T& item) {
        const TOneOff& e = event(item);
        return e.Frame == frame && e.Kind == kind && e.Who == who;
    }));
}

} // namespace

std::uint32_t TOneOffBook::NewTag()
{
    // A counter that wraps skips 0, which Heard() promises not to return.
    if (++lastTag_ == 0)
        ++lastTag_;
    return lastTag_;
}

std::uint32_t TOneOffBook::Heard(TOneOffKind kind, int who, std::uint32_t frame)
{
    // Counted before the entry is added, so equal events in one frame get 0, 1, 2. Rerun() numbers
    // alike, which lets Settle() match the two runs by plain equality.
    const int nth = SameBefore(heard_, kind, who, frame, [](const THeard& h) -> const TOneOff& { return h.Event; });
    const std::uint32_t tag = NewTag();
    heard_.push_back({{frame, kind, who, nth}, tag});
    return tag;
}

void TOneOffBook::RunAgainFrom(std::uint32_t frame)
{
    // Going back once more before the last going back was settled: its
    // frames from here on are run yet again.
    std::erase_if(rerun_, [frame](const TOneOff& e) { return e.Frame >= frame; });
    from_ = std::min(from_.value_or(frame), frame);
}

void TOneOffBook::Rerun(TOneOffKind kind, int who, std::uint32_t frame)
{
    if (!from_ || frame < *from_)
        return;
    const int nth = SameBefore(rerun_, kind, who, frame, [](const TOneOff& e) -> const TOneOff& { return e; });
    rerun_.push_back({frame, kind, who, nth});
}

const std::vector<TOneOffBook::TAction>& TOneOffBook::Settle(std::uint32_t now)
{
    actions_.clear();
    if (!from_)
        return actions_;
    const std::uint32_t from = *from_;
    from_.reset();
    const auto inRerun = [this](const TOneOff& e) { return std::find(rerun_.begin(), rerun_.end(), e) != rerun_.end(); };
    std::erase_if(heard_, [&](const THeard& h) {
        if (h.Event.Frame < from || inRerun(h.Event))
            return false;
        actions_.push_back({TAction::TWhat::Retract, h.Event, h.Tag, 0});
        ++counts_.Retracted;
        return true;
    });
    for (const TOneOff& e : rerun_) {
        const bool known = std::any_of(heard_.begin(), heard_.end(), [&](const THeard& h) { return h.Event == e; });
        if (known)
            continue;
        // With now at 110, an event of frame 104 starts 6 frames late, while one of frame 101 is 9
        // late and is dropped.
        const std::uint32_t late = now > e.Frame ? now - e.Frame : 0;
        if (late > MaxLateFrames) {
            ++counts_.TooLate;
            continue;
        }
        const std::uint32_t tag = NewTag();
        // Recorded as heard, or going back again would start it twice.
        heard_.push_back({e, tag});
        actions_.push_back({TAction::TWhat::Start, e, tag, late});
        ++counts_.StartedLate;
    }
    rerun_.clear();
    return actions_;
}

void TOneOffBook::Forget(std::uint32_t before)
{
    std::erase_if(heard_, [before](const THeard& h) { return h.Event.Frame < before; });
}

} // namespace net
