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
    // sysconf gives -1 when it has no figure to offer; 16384 bytes are used then.
    std::vector<char> buffer(size_t(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r also returns 0 when the user has no entry, leaving found null, so both are
    // tested. The strings it finds lie in buffer and must be decoded before that goes.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    const QString home = QFile::decodeName(found->pw_dir);
    return QDir::isAbsolutePath(home) ? QDir::cleanPath(home) : QString();
}

} // namespace

namespace {

// The base-directory rules for one kind of folder: the variable when it
// names an absolute path, otherwise the folder under the home folder.
QString UserFolder(const char* variable, const QString& underHome, QStandardPaths::StandardLocation qtsOwn)
{
    if (const QString xdg = AbsoluteFromEnvironment(variable); !xdg.isEmpty())
        return xdg;
    QString home = AbsoluteFromEnvironment("HOME");
    if (home.isEmpty())
        home = PasswordDatabaseHome();
    if (!home.isEmpty())
        return QDir(home).filePath(underHome);
    // No home anywhere (a user missing from the password database): Qt's
    // own choice is all there is.
    return QStandardPaths::writableLocation(qtsOwn);
}

} // namespace

QString ConfigFolder()
{
    return UserFolder("XDG_CONFIG_HOME", QStringLiteral(".config"), QStandardPaths::GenericConfigLocation);
}

QString DataFolder()
{
    return UserFolder("XDG_DATA_HOME", QStringLiteral(".local/share"), QStandardPaths::GenericDataLocation);
}

void DropUnusableTempFolder()
{
    const QByteArray dir = qgetenv("TMPDIR");
    // Null means unset. A TMPDIR set to nothing goes on, fails the '/' test and is removed.
    if (dir.isNull())
        return;
    struct stat st {};
    // Creating a file in a folder takes search permission as well as write permission.
    const bool usable = dir.startsWith('/') && ::stat(dir.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
                        ::access(dir.constData(), W_OK | X_OK) == 0;
    if (!usable)
        qunsetenv("TMPDIR");
}
