// SPDX-License-Identifier: MIT
// What every fuzz target shares: a check that stops the run with a message
// (an assert would vanish in the optimised fuzz build), a scratch directory
// for targets whose code under test reads files by name, and the application
// object for targets that need Qt's widgets.
//
// The same target sources are linked twice: into a libFuzzer binary (the
// `fuzz` preset, clang) and into an ordinary test that replays the committed
// corpus (every build). Nothing here depends on which.
//
// Ownership: the scratch directory and the application object live until the
// process ends; nothing here is freed by its callers.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

// Stops the process with the message (printf-style, at least a text) when
// Cond is false: a finding.
#define FUZZ_CHECK(Cond, ...)                                                        \
    do {                                                                             \
        if (!(Cond))                                                                 \
            ::fuzzsupport::Fail(__FILE__, __LINE__, #Cond, ::fuzzsupport::Format(__VA_ARGS__)); \
    } while (0)

namespace fuzzsupport {

[[noreturn]] void Fail(const char* file, int line, const char* cond, const std::string& detail);
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// A path inside the process's own scratch directory (made at first use,
// removed at exit).
QString ScratchPath(const QString& name);

// Writes the bytes to ScratchPath(name), replacing what was there, and
// returns the path.
QString WriteScratchFile(const QString& name, const std::uint8_t* data, std::size_t size);

// Makes sure a QApplication exists (headless unless QT_QPA_PLATFORM says
// otherwise); the replay tests already have one, the fuzzers make it here.
void EnsureApplication();

// Reads the input from the front, a little-endian number or a run of bytes
// at a time; past the end every read gives zeros, so a target never reads
// outside what the fuzzer gave it.
class TInput {
public:
    TInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t Byte();
    std::uint16_t Word();
    std::int16_t Integer() { return std::int16_t(Word()); }
    std::uint32_t Long();
    // Up to n bytes (fewer at the end).
    QByteArray Bytes(std::size_t n);
    // Everything not read yet.
    QByteArray Rest();
    bool AtEnd() const { return pos_ >= size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

}  // namespace fuzzsupport
