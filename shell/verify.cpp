// SPDX-License-Identifier: MIT
#include "shell/verify.h"

#include "game/headless.h"
#include "game/playback.h"
#include "platform/terminaltext.h"
#include "shell/newgame.h"
#include "shell/records.h"

#include <QCoreApplication>
#include <QFile>

#include <exception>
#include <string>

namespace {

// Names come from the file: a hostile one must not drive the terminal.
std::string Printable(const std::string& text)
{
    // Whole code points: an emoji is two UTF-16 halves, neither printable
    // by itself.
    QString shown;
    for (const char32_t c : QString::fromUtf8(text).toUcs4())
        shown += QChar::isPrint(c) ? QString::fromUcs4(&c, 1) : QStringLiteral("?");
    return shown.isEmpty() ? std::string("(no name)") : shown.toLocal8Bit().toStdString();
}

// The format the file was written in (the record read from it is the same
// whichever).
std::uint16_t FileFormat(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = file.read(6);
    return TGameRecord::FormatOf(std::span(reinterpret_cast<const std::uint8_t*>(head.constData()), std::size_t(head.size())));
}

} // namespace

int VerifyRecordFile(const QString& path, std::FILE* out, std::FILE* err)
{
    QString error;
    const auto record = records::Load(path, &error);
    if (!record) {
        PrintToTerminal(err, error);
        return 1;
    }
    try {
        THeadlessGame table(AssetsIn(QStringLiteral(":/")));
        table.PlayOn = false;
        TPlayback playback(*record);
        table.PlayBack(playback);

        const auto& r = playback.Record();
        const std::uint32_t frames = r.FrameCount();
        // The path is a name the player was given: it may hold escapes too.
        std::fprintf(out, "Record:   %s (format %u, game version %s)\n",
                     ForTerminal(path, 200).toLocal8Bit().constData(),
                     unsigned(FileFormat(path)), Printable(r.GameVersion).c_str());
        std::fprintf(out, "%s\n",
                     QCoreApplication::translate("Verify", "Seats:    ship 1 %1, ship 2 %2")
                         .arg(SeatDescription(r.Seats[0]), SeatDescription(r.Seats[1]))
                         .toLocal8Bit()
                         .constData());
        if (const auto& in = r.StandIn; in.Seat != 0)
            std::fprintf(out, "%s\n",
                         QCoreApplication::translate("Verify", "          ship %1 played online up to frame %2 (%3:%4), "
                                                               "the computer standing in from there")
                             .arg(in.Seat)
                             .arg(in.Frame)
                             .arg(in.Frame / 50 / 60)
                             .arg(in.Frame / 50 % 60, 2, 10, QLatin1Char('0'))
                             .toLocal8Bit()
                             .constData());
        std::fprintf(out, "Players:  %s %d, %s %d\n", Printable(r.Names[0]).c_str(), int(r.Scores[0]),
                     Printable(r.Names[1]).c_str(), int(r.Scores[1]));
        std::fprintf(out, "Frames:   %u (%u:%02u of play)\n", frames, frames / 50 / 60, frames / 50 % 60);
        std::fprintf(out, "Replayed: %d, %d\n", int(table.Game.Record.Scores[0]), int(table.Game.Record.Scores[1]));
        const bool ok = playback.State() == TPlayback::TState::Finished;
        std::fprintf(out, "Checksums: %s\n", ok ? "every one matched" : playback.Problem().c_str());
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(err, "zarnok: %s\n", e.what());
        return 1;
    }
}
