// SPDX-License-Identifier: MIT
// A long game: both players hammering random keys for 100,000 frames (about
// half an hour of play), games played to their end and started again, every
// modal box answered. Nothing may escape, the board must stay bounded, memory
// must stop growing after the first games, and the gallery must come out whole.
#include "platform/inifile.h"
#include "shell/score.h"
#include "surface/wingpnt.h"
#include "tests/shell/gamewindows.h"
#include "tests/support/gameplay.h"

#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <malloc.h>
#include <memory>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's own count: malloc statistics don't see its allocator. GCC
// does not ship the header that declares it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
static size_t AllocatedBytes() { return __sanitizer_get_current_allocated_bytes(); }
#else
static size_t AllocatedBytes() { return mallinfo2().uordblks; }
#endif

namespace {
constexpr int Frames = 100000;
constexpr int SettledAfterGames = 3;
} // namespace

TEST(Soak, HundredThousandFramesOfRandomPlay)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath(QStringLiteral("VORLAN.INI"));

    TBoxAnswerer answers(1);
    answers.playAgain = QMessageBox::Yes;
    answers.remember = false;
    answers.name = [&answers] { return QStringLiteral("Soak %1").arg(answers.yesAnswers); };
    const int& games = answers.yesAnswers;

    auto windows = std::make_unique<TGameWindows>(ini);
    windows->NewMain(20261222);
    TfrmMain* main = windows->main.get();

    TRandomHands hands(7, [](int) { return 8; }); // apart from the game's own generator
    int most = 0;
    size_t settled = 0;
    for (int f = 0; f < Frames; ++f) {
        hands.Step(main);
        ASSERT_NO_THROW(main->ftTimer(nullptr)) << "frame " << f;
        most = std::max(most, main->board->SpriteList.Count());
        ASSERT_LT(main->board->SpriteList.Count(), 400) << "frame " << f;
        // Qt fills its caches the first times a name box and the gallery are
        // shown; from the third game on, nothing should be added any more.
        if (games == SettledAfterGames && settled == 0)
            settled = AllocatedBytes();
    }
    const size_t end = AllocatedBytes();
    RecordProperty("games", games);
    RecordProperty("most_sprites", most);
    ASSERT_GT(games, SettledAfterGames) << "random play should lose a few games in half an hour";
    // Slack for allocator noise; a leak per frame (tens of thousands of them
    // since) or per game would be far beyond it.
    EXPECT_LT(end, settled + 128 * 1024) << "memory grew from " << settled << " to " << end;

    windows->main.reset();
    windows->scores->FormDestroy();
    windows.reset();

    // The gallery is whole: ten places, each a line the gallery can read.
    TIniFile file(ini);
    for (int i = 1; i <= 10; ++i) {
        const QString line = file.ReadString(QStringLiteral("SKARNFEL"), QStringLiteral("Line%1").arg(i), QString());
        EXPECT_TRUE(IsGalleryLine(line)) << i << ": " << line.toStdString();
    }
    TfrmScores again(nullptr, ini);
    EXPECT_TRUE(again.LoadError().isEmpty());
}
