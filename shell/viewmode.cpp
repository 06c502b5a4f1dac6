// SPDX-License-Identifier: MIT
#include "shell/viewmode.h"

#include "platform/appsettings.h"
#include "platform/terminaltext.h"

#include <QCoreApplication>
#include <QSettings>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
// Works out where the board goes and how large the panel and the window are, and keeps the chosen
// view and window size in the settings file. The geometry functions use only the sizes passed in
// and read no settings, so a caller loads a mode and hands it to BoardRect. Saving and loading
// share StoredName's untranslated spelling, while ViewModeTitle gives the text for display.
const char* const SettingsKey = "View/Mode";
const char* const WindowSizeKey = "View/WindowSize";
// As the file holds them.
const char* StoredName(TViewMode mode)
{
    switch (mode) {
    case TViewMode::KeepShape: return "KeepShape";
    case TViewMode::WholePixels: return "WholePixels";
    case TViewMode::Stretch: break;
    }
    return "Stretch";
}

QRect Centred(const QRect& area, int w, int h)
{
    return QRect(area.x() + (area.width() - w) / 2, area.y() + (area.height() - h) / 2, w, h);
}
} // namespace

QRect BoardRect(TViewMode mode, const QRect& area, const QSize& physical)
{
    // The cross products below multiply two pixel sizes, which 64 bits hold without overflow.
    const qint64 aw = area.width(), ah = area.height();
    const qint64 pw = physical.width(), ph = physical.height();
    if (aw <= 0 || ah <= 0 || pw <= 0 || ph <= 0)
        return QRect(area.topLeft(), QSize(0, 0));
    if (mode == TViewMode::Stretch)
        return area;
    if (mode == TViewMode::WholePixels) {
        // A 320x200 board in 1000x700 gives min(3, 3) = 3, so 960x600 with 20 left over at each
        // side and 50 above and below.
        const qint64 n = std::min(aw / pw, ah / ph);
        if (n >= 1)
            return Centred(area, int(pw * n), int(ph * n));
    }
    // The side that runs out first sets the scale; the other follows it,
    // rounded down so that the board never spills out of the area.
    if (aw * ph <= ah * pw)
        return Centred(area, int(aw), int(std::max<qint64>(1, aw * ph / pw)));
    // Here the height runs out first: a 400x300 board in 1000x500 becomes 666x500, starting 167
    // in. The minimum of 1 keeps a very thin board from vanishing.
    return Centred(area, int(std::max<qint64>(1, ah * pw / ph)), int(ah));
}

double PanelScale(const QSize& client, const QSize& designed)
{
    if (designed.isEmpty())
        return 1;
    return std::max(1.0, std::min(double(client.width()) / designed.width(),
                                  double(client.height()) / designed.height()));
}

QSize DefaultWindowSize(const QSize& screen, const QSize& physical, const QSize& designed, int panelWidth,
                        int margin)
{
    if (physical.isEmpty())
        return designed;
    const auto window = [&](int n) {
        const int h = n * physical.height() + 2 * margin;
        const double scale = std::max(1.0, double(h) / designed.height());
        return QSize(n * physical.width() + 2 * margin + int(std::lround(panelWidth * scale)), h);
    };
    // Screen 1920x1080 and board 400x300 give min(1280 / 400, 720 / 300) = 2. With margin 10,
    // panel 100 and a designed height of 400, the window is 620 high, its scale 1.55 and its width
    // 820 + 155 = 975.
    int n = std::min(2 * screen.width() / 3 / physical.width(), 2 * screen.height() / 3 / physical.height());
    while (n > 1 && (window(n).width() > screen.width() || window(n).height() > screen.height()))
        --n;
    // n may be 0 here on a small screen; that and 1 both give the designed size.
    return n > 1 ? window(n).expandedTo(designed) : designed;
}

QSize LoadWindowSize()
{
    const QVariant value = OpenAppSettings()->value(QLatin1String(WindowSizeKey));
    const QSize size = value.toSize();
    return value.isValid() && size.width() > 0 && size.height() > 0 ? size : QSize();
}

bool SaveWindowSize(const QSize& size, QString* error)
{
    if (SaveAppSetting(QLatin1String(WindowSizeKey), size))
        return true;
    if (error)
        *error = QCoreApplication::translate("TViewMode", "The window's size could not be saved to %1.")
                     .arg(AppSettingsFileName());
    return false;
}

QString ViewModeTitle(TViewMode mode)
{
    switch (mode) {
    case TViewMode::KeepShape: return QCoreApplication::translate("TViewMode", "Keep the shape");
    case TViewMode::WholePixels: return QCoreApplication::translate("TViewMode", "Whole pixels");
    case TViewMode::Stretch: break;
    }
    return QCoreApplication::translate("TViewMode", "Stretch to the window");
}

TViewMode LoadViewMode()
{
    const auto settings = OpenAppSettings();
    const QVariant value = settings->value(QLatin1String(SettingsKey));
    // A missing entry is normal on a first run, so it gets no warning, unlike an unknown value
    // below.
    if (!value.isValid())
        return TViewMode::Stretch;
    for (TViewMode mode : ViewModes)
        if (value.toString().compare(QLatin1String(StoredName(mode)), Qt::CaseInsensitive) == 0)
            return mode;
    PrintToTerminal(stderr, QCoreApplication::translate("TViewMode", "[View] Mode=%1 is not a view; the board is stretched to the window.")
                                .arg(ForTerminal(value.toString())));
    return TViewMode::Stretch;
}

bool DirectPresentWanted()
{
    // Unset and empty look alike here, and both leave the choice to the settings file, as "0"
    // does.
    const QByteArray off = qgetenv("ZARNOK_NO_DIRECT_PRESENT");
    if (!off.isEmpty() && off != "0")
        return false;
    return OpenAppSettings()->value(QStringLiteral("View/DirectPresent"), true).toBool();
}

bool SaveViewMode(TViewMode mode, QString* error)
{
    if (SaveAppSetting(QLatin1String(SettingsKey), QLatin1String(StoredName(mode))))
        return true;
    if (error)
        *error = QCoreApplication::translate("TViewMode", "The view could not be saved to %1.").arg(AppSettingsFileName());
    return false;
}
