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
#include <utility>
#include <vector>

namespace {

QString Tr(const char* Text) { return QCoreApplication::translate("Verify", Text); }

// Names come from the file: a hostile one must not drive the terminal.
QString Printable(const std::string& text)
{
    // Whole code points: an emoji is two UTF-16 halves, neither printable
    // by itself.
    QString shown;
    for (const char32_t c : QString::fromUtf8(text).toUcs4())
        shown += QChar::isPrint(c) ? QString::fromUcs4(&c, 1) : QStringLiteral("?");
    return shown.isEmpty() ? Tr(QT_TRANSLATE_NOOP("Verify", "(no name)")) : shown;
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
        const bool ok = playback.State() == TPlayback::TState::Finished;
        // A ship nobody flew has no player to name; the computer's name is
        // the one the gallery gives it, in the language of this desktop
        // rather than of the one the game was played on.
        const auto who = [&](int seat) {
            const TSeat& s = r.Seats[seat];
            if (s.IsNobody())
                return SeatDescription(s);
            return s.IsComputer() ? ComputerTitle(s.Level) : Printable(r.Names[seat]);
        };
        const auto n = [](long long value) { return QString::number(value); };
        const auto clock = [&](std::uint32_t frame) {
            return std::pair(n(frame / 50 / 60), QStringLiteral("%1").arg(frame / 50 % 60, 2, 10, QLatin1Char('0')));
        };
        // The path is a name the player was given: it may hold escapes too.
        // (One arg() of several strings: a name holding "%2" stays a name.)
        std::vector<QString> lines;
        lines.push_back(Tr(QT_TRANSLATE_NOOP("Verify", "Record:   %1 (format %2, game version %3)"))
                            .arg(ForTerminal(path, 200), n(FileFormat(path)), Printable(r.GameVersion)));
        lines.push_back(Tr(QT_TRANSLATE_NOOP("Verify", "Seats:    ship 1 %1, ship 2 %2"))
                            .arg(SeatDescription(r.Seats[0]), SeatDescription(r.Seats[1])));
        if (const auto& in = r.StandIn; in.Seat != 0) {
            const auto [minutes, seconds] = clock(in.Frame);
            lines.push_back(Tr(QT_TRANSLATE_NOOP("Verify", "          ship %1 played online up to frame %2 (%3:%4), "
                                                           "the computer standing in from there"))
                                .arg(n(in.Seat), n(in.Frame), minutes, seconds));
        }
        lines.push_back(Tr(QT_TRANSLATE_NOOP("Verify", "Players:  %1 %2, %3 %4"))
                            .arg(who(0), n(r.Scores[0]), who(1), n(r.Scores[1])));
        const auto [minutes, seconds] = clock(frames);
        lines.push_back(Tr(QT_TRANSLATE_NOOP("Verify", "Frames:   %1 (%2:%3 of play)")).arg(n(frames), minutes, seconds));
        lines.push_back(Tr(QT_TRANSLATE_NOOP("Verify", "Replayed: %1, %2"))
                            .arg(n(table.Game.Record.Scores[0]), n(table.Game.Record.Scores[1])));
        lines.push_back(ok ? Tr(QT_TRANSLATE_NOOP("Verify", "Checksums: every one matched"))
                           : Tr(QT_TRANSLATE_NOOP("Verify", "Checksums: %1")).arg(records::PlaybackProblem(playback)));
        for (const QString& line : lines)
            std::fprintf(out, "%s\n", line.toLocal8Bit().constData());
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(err, "zarnok: %s\n", e.what());
        return 1;
    }
}
