// SPDX-License-Identifier: MIT
// The computer pilot's table: seeded headless games at each level (and with
// random keys), the mean wave reached and score, as a Markdown table.
//   pilot_table [GAMES [FILE]]
// With FILE the table replaces what stands between the lines
// "<!-- pilot-table -->" and "<!-- /pilot-table -->" in it; without, it is
// printed.
#include "game/pilotrun.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// A quarter of an hour of play at 50 frames a second.
constexpr int MaxFrames = 50 * 60 * 15;

struct TRow {
    const char* Name;
    std::optional<TPilotLevel> Level;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int games = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const THeadlessAssets assets = AssetsIn(QStringLiteral(ZARNOK_SOURCE_DIR "/shell/resources/"));
    THeadlessGame game(assets);
    const TRow rows[] = {{"random keys", std::nullopt},
                         {"easy", TPilotLevel::Easy},
                         {"medium", TPilotLevel::Medium},
                         {"hard", TPilotLevel::Hard}};
    QString table = QStringLiteral("| Seat 1 flown by | Games | Mean wave | Best wave | Mean score | Games still on at 15 min |\n"
                                   "|---|---:|---:|---:|---:|---:|\n");
    for (const TRow& row : rows) {
        double waves = 0, scores = 0;
        int best = 0, unfinished = 0;
        for (int g = 0; g < games; ++g) {
            const TPilotRun run = RunPilotGame(game, 1000u + std::uint32_t(g), row.Level, 77u + std::uint32_t(g), MaxFrames);
            waves += run.Wave;
            scores += double(run.Score);
            best = std::max(best, run.Wave);
            unfinished += run.Frames >= MaxFrames;
        }
        table += QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 |\n")
                     .arg(QString::fromLatin1(row.Name))
                     .arg(games)
                     .arg(waves / games, 0, 'f', 2)
                     .arg(best)
                     .arg(scores / games, 0, 'f', 0)
                     .arg(unfinished);
        std::fprintf(stderr, "%s done\n", row.Name);
    }
    if (argc < 3) {
        std::fputs(table.toUtf8().constData(), stdout);
        return 0;
    }
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "pilot_table: cannot read %s\n", argv[2]);
        return 1;
    }
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    const QString open = QStringLiteral("<!-- pilot-table -->\n");
    const QString close = QStringLiteral("<!-- /pilot-table -->");
    const qsizetype from = text.indexOf(open);
    const qsizetype to = text.indexOf(close);
    if (from < 0 || to < from) {
        std::fprintf(stderr, "pilot_table: %s has no pilot-table markers\n", argv[2]);
        return 1;
    }
    text.replace(from + open.size(), to - from - open.size(), table);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0) {
        std::fprintf(stderr, "pilot_table: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
