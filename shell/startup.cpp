// SPDX-License-Identifier: MIT
#include "shell/startup.h"

#include "platform/appsettings.h"

TProgramWindows::TProgramWindows(const QString& IniFileName, TGalleryFile GalleryUse)
{
    main = std::make_unique<TfrmMain>();
    palette = std::make_unique<TfrmPalette>();
    scores = std::make_unique<TfrmScores>(nullptr, IniFileName, GalleryUse);
    main->SetWindows(palette.get(), scores.get());
    scores->SetMainWindow(main.get());
}

TProgramWindows::~TProgramWindows()
{
    main.reset();
    scores.reset();
    palette.reset();
}

void TProgramWindows::ReplaceMain()
{
    main.reset();
    main = std::make_unique<TfrmMain>();
    main->SetWindows(palette.get(), scores.get());
    scores->SetMainWindow(main.get());
}

TPrivateSettings::TPrivateSettings() : previous_(AppSettingsFileName())
{
    // No folder for the copy: a name under a file, which no file can have,
    // so that nothing is read and every write fails. The player's settings
    // are missed, never written.
    const QString copy = folder_.isValid() ? folder_.filePath(QStringLiteral("zarnok.ini"))
                                           : QStringLiteral("/dev/null/zarnok.ini");
    {
        const auto from = OpenAppSettings();
        QSettings to(copy, QSettings::IniFormat);
        for (const QString& key : from->allKeys())
            to.setValue(key, from->value(key));
    }
    SetAppSettingsFileName(copy);
}

TPrivateSettings::~TPrivateSettings() { SetAppSettingsFileName(previous_); }
