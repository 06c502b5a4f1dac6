#include "platform/appsettings.h"

#include <QDir>
#include <QStandardPaths>

namespace {
QString& OverrideName()
{
    static QString name;
    return name;
}
} // namespace

QString AppSettingsFileName()
{
    if (!OverrideName().isEmpty())
        return OverrideName();
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("Zarnok/zarnok.ini"));
}

void SetAppSettingsFileName(const QString& fileName) { OverrideName() = fileName; }

std::unique_ptr<QSettings> OpenAppSettings()
{
    return std::make_unique<QSettings>(AppSettingsFileName(), QSettings::IniFormat);
}
