// SPDX-License-Identifier: MIT
#include "platform/appsettings.h"

#include "platform/configdir.h"
#include "platform/safefile.h"
#include "platform/terminaltext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSet>

namespace {

QString& OverrideName()
{
    static QString name;
    return name;
}

// A path under a file, which nothing can create: QSettings reads no keys
// from it and every save of it fails with AccessError, so that a refused
// file is left exactly as it is.
const char* const Nowhere = "/dev/null/zarnok.ini";

// Once per file and process: the file is opened for every setting read.
void WarnOnce(const QString& fileName, const QString& why)
{
    static QMutex mutex;
    static QSet<QString> warned;
    const QMutexLocker lock(&mutex);
    if (warned.contains(fileName))
        return;
    warned.insert(fileName);
    PrintToTerminal(stderr, QCoreApplication::translate("AppSettings", "%1 cannot be read (%2); the game's own settings "
                                                                       "are the defaults, and the file is left as it is.")
                                .arg(ForTerminal(QDir::toNativeSeparators(fileName), 200), why));
}

// QSettings writes a file it could not parse back from what it did parse:
// the lines it could not read would be gone with the first setting saved,
// whichever it is. So before anything can write, the file as it is goes
// beside it, byte for byte, once for each damage (a copy already there of
// the same bytes is left as it is).
void KeepDamagedCopy(const QString& fileName)
{
    QByteArray bytes;
    if (ReadRegularFile(fileName, MaxAppSettingsBytes, &bytes) != TFileRead::Read)
        return;
    const QString aside = fileName + QStringLiteral(".damaged");
    QByteArray kept;
    if (ReadRegularFile(aside, MaxAppSettingsBytes, &kept) == TFileRead::Read && kept == bytes)
        return;
    const bool saved = SaveFileAtomically(QFile::encodeName(aside), bytes, TSaveOver::Replace);
    const QString shown = ForTerminal(QDir::toNativeSeparators(fileName), 200);
    PrintToTerminal(stderr, saved ? QCoreApplication::translate("AppSettings", "%1 is damaged; it is kept as it is as %2, and "
                                                                               "the settings saved from now on replace it.")
                                        .arg(shown, ForTerminal(QDir::toNativeSeparators(aside), 200))
                                  : QCoreApplication::translate("AppSettings", "%1 is damaged, and a copy of it could not be "
                                                                               "kept: the settings saved from now on replace it.")
                                        .arg(shown));
}

} // namespace

QString AppSettingsFileName()
{
    if (!OverrideName().isEmpty())
        return OverrideName();
    return QDir(ConfigFolder()).filePath(QStringLiteral("Zarnok/zarnok.ini"));
}

void SetAppSettingsFileName(const QString& fileName) { OverrideName() = fileName; }

bool AppSettingsUsable(QString* why)
{
    return ReadRegularFile(AppSettingsFileName(), MaxAppSettingsBytes, nullptr, why) != TFileRead::Refused;
}

std::unique_ptr<QSettings> OpenAppSettings()
{
    const QString name = AppSettingsFileName();
    if (QString why; !AppSettingsUsable(&why)) {
        WarnOnce(name, why);
        return std::make_unique<QSettings>(QString::fromLatin1(Nowhere), QSettings::IniFormat);
    }
    auto settings = std::make_unique<QSettings>(name, QSettings::IniFormat);
    if (settings->status() == QSettings::FormatError)
        KeepDamagedCopy(name);
    return settings;
}

bool SaveAppSetting(const QString& key, const QVariant& value)
{
    const auto settings = OpenAppSettings();
    settings->setValue(key, value);
    settings->sync();
    return settings->status() == QSettings::NoError;
}
