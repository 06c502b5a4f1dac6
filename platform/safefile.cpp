// SPDX-License-Identifier: MIT
#include "platform/safefile.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <utility>
#include <cctype>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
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

const QByteArray TempMark = QByteArrayLiteral(".zarnok-");
constexpr int TempRandom = 6;

bool WriteAll(int fd, const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// Moves temp to target unless something is there already. Where the file
// system cannot rename that way, a hard link does the same: it fails when
// the name is taken.
bool RenameNoReplace(const char* temp, const char* target)
{
    if (::renameat2(AT_FDCWD, temp, AT_FDCWD, target, RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (::link(temp, target) != 0)
        return false;
    ::unlink(temp);
    return true;
}

// The name of the file a save's temporary file was for, or empty when the
// name is not one of a save's temporary files.
QByteArray SavedFileOf(const QByteArray& name)
{
    const qsizetype mark = name.lastIndexOf(TempMark);
    if (!name.startsWith('.') || mark <= 1 || name.size() != mark + TempMark.size() + TempRandom)
        return {};
    for (qsizetype i = mark + TempMark.size(); i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return {};
    return name.mid(1, mark - 1);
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


bool SaveFileAtomically(const QByteArray& path, const QByteArray& bytes, TSaveOver over)
{
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray dir = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    const QByteArray base = path.mid(slash + 1);
    if (base.isEmpty()) {
        errno = EISDIR;
        return false;
    }
    struct stat old {};
    const bool exists = ::lstat(path.constData(), &old) == 0;
    if (exists && (over == TSaveOver::Never || !S_ISREG(old.st_mode))) {
        errno = over == TSaveOver::Never ? EEXIST : EISDIR;
        return false;
    }

    QByteArray temp;
    Fd file;
    for (int attempt = 0; attempt < 16 && file.fd < 0; ++attempt) {
        static constexpr char Chars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        QByteArray suffix(TempRandom, '0');
        for (char& c : suffix)
            c = Chars[QRandomGenerator::system()->bounded(int(sizeof Chars - 1))];
        temp = dir + '/' + '.' + base + TempMark + suffix;
        // A new file gets the mode the user's umask gives; a replaced one
        // gets its own below.
        file.fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, exists ? 0600 : 0666);
        if (file.fd < 0 && errno != EEXIST)
            break;
    }
    if (file.fd < 0)
        return false;
    ::flock(file.fd, LOCK_EX);

    bool ok = WriteAll(file.fd, bytes) && ::fsync(file.fd) == 0;
    if (ok && exists) {
        // The owner and group first (changing them clears the set-id bits),
        // where this process may: run as root over a user's file, the file
        // stays the user's. Failing that, the file becomes ours, as any
        // program's new file would.
        struct stat now {};
        if (::fstat(file.fd, &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
            ::fchown(file.fd, old.st_uid, old.st_gid) != 0 && ::fchown(file.fd, uid_t(-1), old.st_gid) != 0) {
            // Not even the group: the file is ours and in our group.
        }
        ok = ::fchmod(file.fd, old.st_mode & 07777) == 0;
    }
    // A close can report a write that failed late (on a network file
    // system); a second descriptor keeps the lock until the rename is done.
    Fd lock{ok ? ::dup(file.fd) : -1};
    if (ok)
        ok = lock.fd >= 0 && ::close(std::exchange(file.fd, -1)) == 0;
    if (ok)
        ok = over == TSaveOver::Never ? RenameNoReplace(temp.constData(), path.constData())
                                      : ::rename(temp.constData(), path.constData()) == 0;
    if (!ok) {
        const int why = errno;
        ::unlink(temp.constData());
        errno = why;
        return false;
    }
    // The rename itself reaches the disk with the folder.
    if (Fd folder{::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)}; folder.fd >= 0)
        (void)::fsync(folder.fd);
    return true;
}

void RemoveKilledSaves(const QByteArray& folder, const std::function<bool(const QByteArray& name)>& wanted)
{
    DIR* d = ::opendir(folder.constData());
    if (!d)
        return;
    while (const dirent* e = ::readdir(d)) {
        const QByteArray name(e->d_name);
        const QByteArray saved = SavedFileOf(name);
        if (saved.isEmpty() || !wanted(saved))
            continue;
        const QByteArray path = folder + '/' + name;
        Fd file{::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
        struct stat st {};
        if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        if (::flock(file.fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
    }
    ::closedir(d);
}
