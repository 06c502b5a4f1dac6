// SPDX-License-Identifier: MIT
// Reading what SDL's disk driver wrote (SDL_AUDIODRIVER=disk): the raw
// 16-bit mono samples the device would have played.
#pragma once

#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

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
