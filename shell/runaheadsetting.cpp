// SPDX-License-Identifier: MIT
#include "shell/runaheadsetting.h"

#include "platform/appsettings.h"
#include "platform/terminaltext.h"

#include <QCoreApplication>
#include <QSettings>

#include <cstdio>

namespace {
// Loads and saves the run-ahead switch as one value in the application's settings. Loading falls
// back to on for whatever it cannot read as true or false, so a damaged value never stops the
// game.
const char* const SettingsKey = "View/RunAhead";
} // namespace

bool LoadRunAhead()
{
    const auto settings = OpenAppSettings();
    const QVariant value = settings->value(QLatin1String(SettingsKey));
    if (!value.isValid())
        return true;
    // Compared as text because QVariant's own conversion would take nearly any word for true. "
    // FALSE " turns it off; "0" gets the warning and stays on.
    const QString text = value.toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    PrintToTerminal(stderr, QCoreApplication::translate("RunAhead", "[View] RunAhead=%1 is neither true nor false; "
                                                                    "the board is shown a frame ahead.")
                                .arg(ForTerminal(value.toString())));
    return true;
}

bool SaveRunAhead(bool on, QString* error)
{
    // A bool's text form is "true" or "false", the two words LoadRunAhead accepts.
    if (SaveAppSetting(QLatin1String(SettingsKey), on))
        return true;
    if (error)
        *error = QCoreApplication::translate("RunAhead", "The run-ahead setting could not be saved to %1.")
                     .arg(AppSettingsFileName());
    return false;
}
