// SPDX-License-Identifier: MIT
#include "platform/appsettings.h"

#include "platform/configdir.h"

#include <QDir>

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
    return QDir(ConfigFolder()).filePath(QStringLiteral("Zarnok/zarnok.ini"));
}

void SetAppSettingsFileName(const QString& fileName) { OverrideName() = fileName; }

std::unique_ptr<QSettings> OpenAppSettings()
{
    return std::make_unique<QSettings>(AppSettingsFileName(), QSettings::IniFormat);
}
