// SPDX-License-Identifier: MIT
// Reading what SDL's disk driver wrote (SDL_AUDIODRIVER=disk): the raw
// 16-bit mono samples the device would have played; and waiting for the
// device's thread to get somewhere.
#pragma once

#include <QFile>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

// Polls until `done` holds; false after a generous deadline (a loaded
// machine may run the device late, never this late).
inline bool WaitFor(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The samples in the file; none when it cannot be read.
inline std::vector<std::int16_t> DiskSamples(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    std::vector<std::int16_t> samples(std::size_t(bytes.size()) / 2);
    std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
    return samples;
}

// The loudest sample in [from, to).
inline int PeakOf(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to)
{
    int p = 0;
    for (std::size_t i = from; i < to; ++i)
        p = std::max(p, std::abs(int(samples[i])));
    return p;
}
