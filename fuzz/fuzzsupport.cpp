// SPDX-License-Identifier: MIT
#include "fuzz/fuzzsupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace fuzzsupport {

void Fail(const char* file, int line, const char* cond, const std::string& detail)
{
    std::fprintf(stderr, "FUZZ FINDING at %s:%d: %s%s%s\n", file, line, cond, detail.empty() ? "" : ": ",
                 detail.c_str());
    std::fflush(stderr);
    std::abort();
}

std::string Format(const char* fmt, ...)
{
    char buf[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    return buf;
}

QString ScratchPath(const QString& name)
{
    // Made once and kept for the whole run; its destructor removes it.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/zarnok-fuzz-XXXXXX"));
    if (!dir.isValid())
        Fail(__FILE__, __LINE__, "dir.isValid()", "no scratch directory");
    return dir.filePath(name);
}

QString WriteScratchFile(const QString& name, const std::uint8_t* data, std::size_t size)
{
    const QString path = ScratchPath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        Fail(__FILE__, __LINE__, "write", "cannot write the scratch file");
    return path;
}

void EnsureApplication()
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The headless platform warns at every dialog it cannot size; millions of
    // runs would bury the fuzzer's own report under that line.
    static const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (message.startsWith(QLatin1String("This plugin does not support")))
                return;
            if (previous)
                previous(type, context, message);
            else
                std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
        });
    // Lives until the process ends: the fuzzer never returns to tear it down.
    static int argc = 1;
    static char name[] = "zarnok-fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

std::uint8_t TInput::Byte() { return pos_ < size_ ? data_[pos_++] : 0; }

std::uint16_t TInput::Word()
{
    const std::uint16_t lo = Byte();
    return std::uint16_t(lo | (Byte() << 8));
}

std::uint32_t TInput::Long()
{
    const std::uint32_t lo = Word();
    return lo | (std::uint32_t(Word()) << 16);
}

QByteArray TInput::Bytes(std::size_t n)
{
    const std::size_t take = pos_ < size_ ? std::min(n, size_ - pos_) : 0;
    QByteArray out(reinterpret_cast<const char*>(data_ + pos_), qsizetype(take));
    pos_ += take;
    return out;
}

QByteArray TInput::Rest() { return Bytes(size_ > pos_ ? size_ - pos_ : 0); }

}  // namespace fuzzsupport

// Fontconfig keeps caches for the life of the process that it never frees;
// they are not ours and would drown a real leak found by the fuzzer.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
