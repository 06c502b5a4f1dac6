// SPDX-License-Identifier: MIT
#include "net/rollback.h"

#include <algorithm>

namespace net {

namespace {

// How far past the last remote frame we know a correct peer's keys can
// reach: it runs at most MaxRollback frames past the keys it has of ours,
// which reach our frame plus the delay, and sends its keys the delay ahead.
constexpr std::uint32_t Window = 2 * MaxRollback + 2 * MaxInputDelay + MaxInputsPerMessage;

constexpr std::uint8_t KeyBits = (1u << PlayerActionCount) - 1;

} // namespace

// The first delay frames count as known and acknowledged: with a delay of 2, frames 0 and 1 have
// no keys and sending starts at frame 2. The vectors are sized from delay, which must stay
// declared before them.
TRollback::TRollback(TSimulation& g, int player, int inputDelay)
    : game(g), localPlayer(player), remotePlayer(player == 1 ? 2 : 1),
      delay(std::uint32_t(std::clamp(inputDelay, 0, MaxInputDelay))),
      local(delay, 0), remote(delay, 0), remoteKnown(delay, true), remoteKnownUpTo(delay), remoteAck(delay)
{
}

void TRollback::AddLocalKeys(std::uint8_t keys)
{
    // While waiting for the other side, the frame these keys are for has
    // already got its keys: the first press stands.
    if (local.size() <= frame + delay)
        local.push_back(keys & KeyBits);
}

std::optional<TInput> TRollback::TakeOutgoingInput()
{
    if (remoteAck >= local.size())
        return std::nullopt;
    const auto n = std::min<std::size_t>(local.size() - remoteAck, MaxInputsPerMessage);
    return TInput{remoteAck, {local.begin() + remoteAck, local.begin() + std::ptrdiff_t(remoteAck + n)}, remoteKnownUpTo,
                  std::int8_t(std::clamp(Lead(), -127, 127))};
}

int TRollback::Lead() const
{
    return int(frame) - (int(remote.size()) - int(delay));
}

bool TRollback::AddRemoteInput(const TInput& in)
{
    if (in.Keys.size() > std::size_t(MaxInputsPerMessage) || in.Ack > local.size())
        return false;
    // Check the whole message before taking any of it.
    for (std::size_t k = 0; k < in.Keys.size(); ++k) {
        const std::uint64_t g = std::uint64_t(in.First) + k;
        if (g >= std::uint64_t(remoteKnownUpTo) + Window || (in.Keys[k] & ~KeyBits))
            return false;
        if (g < remote.size() && remoteKnown[g] && remote[g] != in.Keys[k])
            return false;
    }
    for (std::size_t k = 0; k < in.Keys.size(); ++k) {
        const std::uint32_t g = in.First + std::uint32_t(k);
        if (g >= remote.size()) {
            remote.resize(g + 1, 0);
            remoteKnown.resize(g + 1, false);
        }
        if (remoteKnown[g])
            continue;
        remote[g] = in.Keys[k];
        remoteKnown[g] = true;
        if (g < frame && used[g] != in.Keys[k])
            rollbackFrom = std::min(rollbackFrom.value_or(g), g);
    }
    remoteAck = std::max(remoteAck, in.Ack);
    // Keys come in any order: the lead of the newest counts.
    if (const std::uint64_t end = std::uint64_t(in.First) + in.Keys.size(); end >= remoteLeadFrom) {
        remoteLeadFrom = end;
        remoteLead = in.Lead;
    }
    while (remoteKnownUpTo < remote.size() && remoteKnown[remoteKnownUpTo])
        ++remoteKnownUpTo;
    return true;
}

std::uint8_t TRollback::RemoteGuess(std::uint32_t f) const
{
    if (f < remote.size() && remoteKnown[f])
        return remote[f];
    // With the frames before 12 known, frame 14 gets the keys of frame 11.
    return remoteKnownUpTo == 0 ? 0 : remote[remoteKnownUpTo - 1];
}

TFrameKeys TRollback::KeysFor(std::uint32_t f) const
{
    TFrameKeys keys;
    keys.Bits = std::uint16_t(local[f] << (PlayerActionCount * (localPlayer - 1)) |
                              RemoteGuess(f) << (PlayerActionCount * (remotePlayer - 1)));
    return keys;
}

void TRollback::RunFrame(std::uint32_t f, bool replaying)
{
    game.SaveState(int(f % TSimulation::RingSlots));
    // Saved again when the frame is run again, so that by the time f is
    // confirmed the slot holds the state the real keys made.
    if (f % CheckEvery == 0)
        game.SaveState(TSimulation::RingSlots + int(f / CheckEvery % TSimulation::CheckSlots));
    if (used.size() <= f)
        used.resize(f + 1, 0);
    used[f] = RemoteGuess(f);
    game.Advance(KeysFor(f), replaying);
    if ((f + 1) % CheckEvery == 0) {
        const std::uint32_t index = (f + 1) / CheckEvery - 1;
        if (checks.size() <= index)
            checks.resize(index + 1, 0);
        checks[index] = game.Checksum();
    }
}

bool TRollback::Step()
{
    if (local.size() <= frame || frame >= remoteKnownUpTo + MaxRollback)
        return false;
    Replay();
    RunFrame(frame, false);
    ++frame;
    Compare();
    return true;
}

void TRollback::Replay()
{
    if (!rollbackFrom)
        return;
    const std::uint32_t from = *rollbackFrom;
    rollbackFrom.reset();
    game.LoadState(int(from % TSimulation::RingSlots));
    for (std::uint32_t f = from; f < frame; ++f)
        RunFrame(f, true);
    ++rollbacks;
    replayed += frame - from;
}

void TRollback::CatchUp(std::uint32_t upTo)
{
    Replay();
    while (frame < upTo && frame < local.size() && frame < remoteKnownUpTo) {
        RunFrame(frame, false);
        ++frame;
        Compare();
    }
}

std::optional<int> TRollback::SlotBefore(std::uint32_t f) const
{
    if (f >= frame)
        return std::nullopt;
    if (frame - f < std::uint32_t(TSimulation::RingSlots))
        return int(f % TSimulation::RingSlots);
    // Overwritten when the frame CheckSlots checks on is run.
    if (f % CheckEvery == 0 && frame <= f + TSimulation::ReachFrames)
        return TSimulation::RingSlots + int(f / CheckEvery % TSimulation::CheckSlots);
    return std::nullopt;
}

std::optional<TRollback::TWayBack> TRollback::WayBackTo(std::uint32_t f) const
{
    if (f >= frame || f > ConfirmedFrames())
        return std::nullopt;
    if (const auto slot = SlotBefore(f))
        return TWayBack{*slot, f};
    // An older check frame's state is older than this one's: if this one's
    // is gone, so are they.
    const std::uint32_t from = f / CheckEvery * CheckEvery;
    if (const auto slot = SlotBefore(from))
        return TWayBack{*slot, from};
    return std::nullopt;
}

TFrameKeys TRollback::ConfirmedKeys(std::uint32_t f) const
{
    return f < ConfirmedFrames() ? KeysFor(f) : TFrameKeys{};
}

bool TRollback::CheckFinal(std::uint32_t index) const
{
    const std::uint32_t last = (index + 1) * CheckEvery - 1;
    return last < ConfirmedFrames();
}

std::optional<std::uint32_t> TRollback::ConfirmedCheck(std::uint32_t f) const
{
    if ((f + 1) % CheckEvery != 0 || !CheckFinal((f + 1) / CheckEvery - 1))
        return std::nullopt;
    return checks[(f + 1) / CheckEvery - 1];
}

std::optional<TCheck> TRollback::TakeOutgoingCheck()
{
    if (!CheckFinal(checksSent))
        return std::nullopt;
    TCheck c{(checksSent + 1) * CheckEvery - 1, checks[checksSent]};
    ++checksSent;
    return c;
}

bool TRollback::AddRemoteCheck(const TCheck& c)
{
    if ((std::uint64_t(c.Frame) + 1) % CheckEvery != 0 || c.Frame >= std::uint64_t(frame) + Window)
        return false;
    const std::uint32_t index = (c.Frame + 1) / CheckEvery - 1;
    if (remoteChecks.size() <= index)
        remoteChecks.resize(index + 1);
    if (remoteChecks[index] && *remoteChecks[index] != c.Checksum)
        return false;
    remoteChecks[index] = c.Checksum;
    Compare();
    return true;
}

void TRollback::Compare()
{
    while (compared < remoteChecks.size() && compared < checks.size() && remoteChecks[compared] &&
           CheckFinal(compared)) {
        if (*remoteChecks[compared] != checks[compared] && !desynced) {
            desynced = true;
            difference = {(compared + 1) * CheckEvery - 1, checks[compared], *remoteChecks[compared]};
        }
        ++compared;
    }
}

} // namespace net
