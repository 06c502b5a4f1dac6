// SPDX-License-Identifier: MIT
// Files as the tests look at them and lay them out, a disk that fills up,
// and an environment variable set for a while.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <stdexcept>
#include <sys/resource.h>

// The file's bytes; none when it is missing or cannot be read (a test that
// must tell those apart opens the file itself).
inline QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file made to hold exactly these bytes. A failure throws, which ends
// the test as failed from wherever it is called (a fixture's set-up, a
// helper that gives a value).
inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// Runs write() as on a disk that is all but full: while it runs no file
// this process writes grows past bytes, and a write past that fails (with
// SIGXFSZ ignored, as a full disk's write fails, not by ending the test).
// The limit and the signal's handling are put back afterwards.
template <class Write>
void OnAFullDisk(rlim_t bytes, Write&& write)
{
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = bytes;
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    const bool limited = setrlimit(RLIMIT_FSIZE, &small) == 0;
    if (limited)
        write();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, handler);
    ASSERT_TRUE(limited) << "could not limit the size of files";
}

// Sets a variable for the scope (nullopt: unset), then puts back what was
// there, set or not.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<QByteArray> value) : name_(name), old_(qgetenv(name))
    {
        had_ = qEnvironmentVariableIsSet(name);
        value ? qputenv(name, *value) : qunsetenv(name);
    }
    ~ScopedEnv() { had_ ? qputenv(name_, old_) : qunsetenv(name_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    QByteArray old_;
    bool had_ = false;
};
