// SPDX-License-Identifier: MIT
#include "platform/safefile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

TFileRead Refuse(QString* why, const QString& reason)
{
    if (why)
        *why = reason;
    return TFileRead::Refused;
}

QString SizeText(qint64 bytes)
{
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return QStringLiteral("%1 MiB").arg(bytes / (1024 * 1024));
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QStringLiteral("%1 KiB").arg(bytes / 1024);
    return QStringLiteral("%1 bytes").arg(bytes);
}

} // namespace

TFileRead ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* why)
{
    const QByteArray native = QFile::encodeName(path);
    const QString tooLarge = QStringLiteral("larger than %1").arg(SizeText(maxBytes));
    const QString notRegular = QStringLiteral("not a regular file");
    struct stat st {};
    if (native.isEmpty())
        return TFileRead::Missing;
    if (::lstat(native.constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return TFileRead::Missing;
        return Refuse(why, QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (::stat(native.constData(), &st) != 0)
        return Refuse(why, errno == ENOENT ? QStringLiteral("a link to nothing")
                                           : QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISREG(st.st_mode))
        return Refuse(why, notRegular);
    if (st.st_size > maxBytes)
        return Refuse(why, tooLarge);

    Fd file{::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (file.fd < 0)
        return Refuse(why, QString::fromLocal8Bit(std::strerror(errno)));
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode))
        return Refuse(why, notRegular);
    if (st.st_size > maxBytes)
        return Refuse(why, tooLarge);
    if (!bytes)
        return TFileRead::Read;

    QByteArray read;
    read.reserve(qsizetype(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Refuse(why, QString::fromLocal8Bit(std::strerror(errno)));
        if (n == 0)
            break;
        read.append(buffer, n);
        if (read.size() > maxBytes)
            return Refuse(why, tooLarge);
    }
    *bytes = std::move(read);
    return TFileRead::Read;
}

