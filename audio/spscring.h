// SPDX-License-Identifier: MIT
// TSpscRing: a fixed-size queue from exactly one producer thread to exactly
// one consumer thread, with neither ever waiting for the other.
//
// The game thread pushes, the audio callback pops. The storage is part of
// the object (nothing is allocated after construction); a push onto a full
// ring fails and leaves the ring as it was, so the producer decides what to
// drop.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

template <typename T, std::size_t N>
class TSpscRing {
    static_assert(N >= 2 && (N & (N - 1)) == 0, "the capacity is a power of two");
    static_assert(std::is_trivially_copyable_v<T>);

public:
    // Producer only.
    bool Push(const T& item)
    {
        const std::uint32_t tail = Tail.load(std::memory_order_relaxed);
        if (tail - Head.load(std::memory_order_acquire) == N)
            return false;
        Items[tail & (N - 1)] = item;
        Tail.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Consumer only.
    bool Pop(T& item)
    {
        const std::uint32_t head = Head.load(std::memory_order_relaxed);
        if (head == Tail.load(std::memory_order_acquire))
            return false;
        item = Items[head & (N - 1)];
        Head.store(head + 1, std::memory_order_release);
        return true;
    }

    static constexpr std::size_t Capacity() { return N; }

private:
    // Free-running counters: their difference is the fill, and unsigned
    // wrap-around keeps that right past 2^32 items.
    alignas(64) std::atomic<std::uint32_t> Head{0};
    alignas(64) std::atomic<std::uint32_t> Tail{0};
    T Items[N];
};
