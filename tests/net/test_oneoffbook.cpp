// SPDX-License-Identifier: MIT
// The one-offs of frames run again, settled against what was heard of them
// the first time: each case is a short run of frames as the rollback makes
// it, and what the last settling says to retract and to start.
#include "net/oneoffbook.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace net;
using K = TOneOffKind;

// One call on the book. Kind and Who are read only for h and r, so b, s and f steps give just the
// letter and the frame.
struct TStep {
    char Op; // h: heard in a frame run first, b: back to Frame, r: rerun, s: settle at Frame, f: forget before Frame
    std::uint32_t Frame;
    K Kind = K::Missile;
    int Who = 0;
};

// Indexed by the enumerator's value, so the letters must stay in the order of TOneOffKind, and a
// new kind needs its letter here.
char Letter(K kind) { return "MRBJEWO"[int(kind)]; }

// Writes the actions in the order the book gave them, so a case pins their order too; no actions
// give an empty string.
std::string Said(const std::vector<TOneOffBook::TAction>& actions)
{
    std::ostringstream out;
    for (const auto& a : actions) {
        if (!out.str().empty())
            out << "; ";
        // A retraction is known by its tag alone. A start reads as in "start R1#1@5 late 1 as 2":
        // a Rock with Who 1, the second such in frame 5 (Nth counts from 0), one frame late, tag
        // 2.
        if (a.What == TOneOffBook::TAction::TWhat::Retract)
            out << "retract " << a.Tag;
        else
            out << "start " << Letter(a.Event.Kind) << a.Event.Who << '#' << a.Event.Nth << '@' << a.Event.Frame
                << " late " << a.LateFrames << " as " << a.Tag;
    }
    return out.str();
}

// Said is what the last settle alone must give; TooLate is the book's count once all steps are
// done.
struct TCase {
    const char* What;
    std::vector<TStep> Steps;
    std::string Said;
    int TooLate = 0;
};

TEST(OneOffBook, FramesRunAgainAreSettledAgainstWhatWasHeard)
{
    // Tags count from 1 over heard and late starts alike: after one heard shot, a late start gets
    // tag 2. Lateness is the settling frame less the event's own, so frame 4 settled at 7 is 3
    // late.
    const TCase cases[] = {
        {"the same shot made again is heard once",
         {{'h', 3, K::Missile, 1}, {'b', 2}, {'r', 3, K::Missile, 1}, {'s', 6}}, ""},
        {"a shot the real keys never made is retracted, what did happen stays",
         {{'h', 3, K::Missile, 2}, {'h', 4, K::Rock, 0}, {'b', 2}, {'r', 4, K::Rock, 0}, {'s', 6}}, "retract 1"},
        {"a shot made only in the frames run again starts late by the frames it missed",
         {{'h', 3, K::Missile, 1}, {'b', 3}, {'r', 3, K::Missile, 1}, {'r', 4, K::Missile, 2}, {'s', 7}},
         "start M2#0@4 late 3 as 2"},
        {"whose it is tells two shots of one frame apart",
         {{'h', 3, K::Missile, 1}, {'b', 3}, {'r', 3, K::Missile, 2}, {'s', 4}}, "retract 1; start M2#0@3 late 1 as 2"},
        {"two bursts of one size in one frame are two",
         {{'h', 5, K::Rock, 1}, {'b', 5}, {'r', 5, K::Rock, 1}, {'r', 5, K::Rock, 1}, {'s', 6}},
         "start R1#1@5 late 1 as 2"},
        {"going back again before settling: the last run counts",
         {{'h', 3, K::Missile, 1}, {'b', 4}, {'r', 4, K::Missile, 2}, {'b', 2}, {'r', 3, K::Missile, 1}, {'s', 8}}, ""},
        {"frames before the one gone back to are left alone",
         {{'h', 1, K::Missile, 1}, {'h', 5, K::Boom, 2}, {'b', 4}, {'s', 7}}, "retract 2"},
        {"as late as the limit still starts",
         {{'b', 0}, {'r', 1, K::Jump, 2}, {'s', 1 + TOneOffBook::MaxLateFrames}},
         "start J2#0@1 late 8 as 1"},
        {"later than the limit does not",
         {{'b', 0}, {'r', 1, K::Jump, 2}, {'s', 2 + TOneOffBook::MaxLateFrames}}, "", 1},
        {"a shot started late and then undone is retracted by its own tag",
         {{'b', 3}, {'r', 4, K::Missile, 2}, {'s', 6}, {'b', 4}, {'s', 6}}, "retract 1"},
        {"a shot started late and made once more is not started again",
         {{'b', 3}, {'r', 4, K::Missile, 2}, {'s', 6}, {'b', 4}, {'r', 4, K::Missile, 2}, {'s', 7}}, ""},
        {"forgotten frames are not retracted",
         {{'h', 1, K::Missile, 1}, {'f', 2}, {'b', 0}, {'s', 6}}, ""},
        {"settling with nothing run again says nothing",
         {{'h', 1, K::Missile, 1}, {'s', 3}}, ""},
    };
    for (const TCase& c : cases) {
        // A new book for each case, so that tags and counts start afresh.
        TOneOffBook book;
        std::string said;
        for (const TStep& s : c.Steps) {
            // There is no default, so a mistyped letter would be skipped in silence.
            switch (s.Op) {
            case 'h': book.Heard(s.Kind, s.Who, s.Frame); break;
            case 'b': book.RunAgainFrom(s.Frame); break;
            case 'r': book.Rerun(s.Kind, s.Who, s.Frame); break;
            // Overwritten by each settle: where a case settles twice, the first result is not
            // compared.
            case 's': said = Said(book.Settle(s.Frame)); break;
            case 'f': book.Forget(s.Frame); break;
            }
        }
        EXPECT_EQ(said, c.Said) << c.What;
        // Tells a start dropped for lateness from nothing to start, as both leave said empty.
        EXPECT_EQ(book.Counts().TooLate, c.TooLate) << c.What;
        EXPECT_FALSE(book.Settling()) << c.What;
    }
}

} // namespace
