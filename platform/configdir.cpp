// SPDX-License-Identifier: MIT
#include "platform/configdir.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

QString AbsoluteFromEnvironment(const char* name)
{
    const QString value = QFile::decodeName(qgetenv(name));
    return !value.isEmpty() && QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QString();
}

QString PasswordDatabaseHome()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size_t(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    const QString home = QFile::decodeName(found->pw_dir);
    return QDir::isAbsolutePath(home) ? QDir::cleanPath(home) : QString();
}

} // namespace

QString ConfigFolder()
{
    if (const QString xdg = AbsoluteFromEnvironment("XDG_CONFIG_HOME"); !xdg.isEmpty())
        return xdg;
    QString home = AbsoluteFromEnvironment("HOME");
    if (home.isEmpty())
        home = PasswordDatabaseHome();
    if (!home.isEmpty())
        return QDir(home).filePath(QStringLiteral(".config"));
    // No home anywhere (a user missing from the password database): Qt's
    // own choice is all there is.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

void DropUnusableTempFolder()
{
    const QByteArray dir = qgetenv("TMPDIR");
    if (dir.isNull())
        return;
    struct stat st {};
    const bool usable = dir.startsWith('/') && ::stat(dir.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
                        ::access(dir.constData(), W_OK | X_OK) == 0;
    if (!usable)
        qunsetenv("TMPDIR");
}
