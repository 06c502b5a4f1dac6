// SPDX-License-Identifier: MIT
// The game's own settings (key bindings, view, volume, pads, replay
// references): a QSettings file of Zarnok's own in the user's configuration
// folder, "Zarnok/zarnok.ini".
//
// These never go in VORLAN.INI: that file keeps the gallery in a layout that
// older files and other programs rely on, and is edited line by line.
//
// Ownership: the caller owns the returned object; each one reads the file
// when created and writes it back when synced or destroyed, so keep one only
// as long as it is needed.
#pragma once

#include <QSettings>
#include <QString>

#include <memory>

// The settings file, at AppSettingsFileName().
std::unique_ptr<QSettings> OpenAppSettings();

// Where the file lives. Tests point it elsewhere with SetAppSettingsFileName.
QString AppSettingsFileName();
void SetAppSettingsFileName(const QString& fileName);
