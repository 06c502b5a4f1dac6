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

// The largest settings file read: ours holds a few hundred bytes.
inline constexpr qint64 MaxAppSettingsBytes = 1024 * 1024;

// The settings file, at AppSettingsFileName(). When something other than a
// regular file of at most MaxAppSettingsBytes is there (a FIFO, a device, a
// link to nothing, a huge file, one that cannot be read), the file is never
// opened by QSettings: a warning goes to standard error once, and the object
// returned holds no keys and fails every save with AccessError, so that the
// file is left as it is. Messages name the file by AppSettingsFileName(),
// never by the object's fileName(). (The check and QSettings's own open of a
// file that passed are two steps: only the file's owner could swap it for a
// FIFO between them.) A file QSettings cannot parse is read for what it can,
// and first copied byte for byte to "zarnok.ini.damaged" beside it (said
// once on standard error), since the first save of any setting writes it
// back without the lines that could not be read.
std::unique_ptr<QSettings> OpenAppSettings();
// Whether the file is missing or one OpenAppSettings reads; if not, *why
// says why in a few words.
bool AppSettingsUsable(QString* why = nullptr);
// Writes one value and syncs at once; false when the file did not take it
// (a refused or unwritable file), so the caller can say what was not kept.
bool SaveAppSetting(const QString& key, const QVariant& value);

// Where the file lives. Tests point it elsewhere with SetAppSettingsFileName.
QString AppSettingsFileName();
void SetAppSettingsFileName(const QString& fileName);
