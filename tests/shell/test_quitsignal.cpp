// SPDX-License-Identifier: MIT
// Termination signals end the program through the end of its message loop,
// whatever modal box is up at the time, so that the gallery is still saved
// after the loop.
#include "shell/quitsignal.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(QuitSignal, EachSignalEndsTheLoopsEvenWithABoxUp)
{
    ASSERT_TRUE(QuitOnTerminationSignals(*QCoreApplication::instance()));
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        bool boxReturned = false;
        QTimer::singleShot(0, [&] {
            QMessageBox box(QMessageBox::Question, QStringLiteral("Zarnok"), QStringLiteral("End this game?"),
                            QMessageBox::Yes | QMessageBox::No);
            QTimer::singleShot(0, [signal] { std::raise(signal); });
            box.exec();
            boxReturned = true;
        });
        // Were the signal not caught, it would end the test program here.
        EXPECT_EQ(QApplication::exec(), 0);
        EXPECT_TRUE(boxReturned);
        QCoreApplication::processEvents(); // whatever the signal left posted
    }
}

TEST(QuitSignal, ASignalBeforeTheMainLoopEndsItWhenItStarts)
{
    ASSERT_TRUE(QuitOnTerminationSignals(*QCoreApplication::instance()));
    QEventLoop earlier; // the About box's loop, say
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    earlier.exec();
    bool ranOn = false;
    QTimer::singleShot(2000, [&] {
        ranOn = true;
        QCoreApplication::exit(1);
    });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(ranOn);
}

} // namespace
