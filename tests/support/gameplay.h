// SPDX-License-Identifier: MIT
// What tests that play the game share: someone to answer the boxes a game
// opens, the players' keys, random hands on them, and the outlines and
// pictures the game ships with, read from the source tree.
#pragma once

#include "game/headless.h"
#include "game/playerkeys.h"
#include "game/rulesdata.h"
#include "pictures/lkuptabl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <random>
#include <stdexcept>

// Answers every modal box the game opens, a few milliseconds after it
// opens: a message box is accepted (a question answered playAgain), a name
// box given name(), any other dialog (the gallery) accepted. Remembers what
// was said unless told not to (a long run would only pile it up).
class TBoxAnswerer {
public:
    explicit TBoxAnswerer(int IntervalMs = 2)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
        timer_.start(IntervalMs);
    }

    QStringList said;     // texts of message boxes, in order
    QStringList askedFor; // captions of name boxes, in order
    int boxes = 0;
    int galleriesShown = 0;
    int yesAnswers = 0;
    bool remember = true;
    QMessageBox::StandardButton playAgain = QMessageBox::No;
    std::function<QString()> name = [] { return QStringLiteral("Tester"); };

private:
    void Answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        ++boxes;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (remember)
                said << box->text();
            if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
                yesAnswers += playAgain == QMessageBox::Yes;
                (playAgain == QMessageBox::Yes ? yes : box->button(QMessageBox::No))->click();
            } else {
                box->accept();
            }
        } else if (auto* input = qobject_cast<QInputDialog*>(modal)) {
            if (remember)
                askedFor << input->windowTitle();
            input->setTextValue(name());
            input->accept();
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            galleriesShown += dialog->inherits("TfrmScores");
            dialog->accept();
        }
    }

    QTimer timer_;
};

// The players' keys as the tests' hands hold them: Left, Right, Thrust,
// Fire, Hyperspace for each player.
inline constexpr Qt::Key HandKeys[2][5] = {{Qt::Key_A, Qt::Key_S, Qt::Key_Z, Qt::Key_X, Qt::Key_Escape},
                                           {Qt::Key_K, Qt::Key_L, Qt::Key_Shift, Qt::Key_Control, Qt::Key_F12}};
inline constexpr TPlayerAction HandActions[5] = {TPlayerAction::Left, TPlayerAction::Right, TPlayerAction::Thrust,
                                                 TPlayerAction::Fire, TPlayerAction::Hyperspace};

// Sends one key press or release to target, as the keyboard would.
inline void SendKey(QObject* target, Qt::Key key, bool down)
{
    QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier, 0, 0, 0);
    QApplication::sendEvent(target, &event);
}

// Two players' random hands, apart from the game's own generator: at every
// step each key in turn (player 1's five, then player 2's, in HandKeys
// order) changes with a chance of 1 in Period(key), key 0..4.
class TRandomHands {
public:
    TRandomHands(std::uint32_t Seed, std::function<int(int key)> Period) : rng_(Seed), period_(std::move(Period)) {}

    // One step; the keys that changed go to target as key events, when given.
    TFrameKeys Step(QObject* target = nullptr)
    {
        for (int p = 0; p < 2; ++p)
            for (int k = 0; k < 5; ++k)
                if (rng_() % std::uint32_t(period_(k)) == 0) {
                    down_[p][k] = !down_[p][k];
                    keys_.Set(p + 1, HandActions[k], down_[p][k]);
                    if (target)
                        SendKey(target, HandKeys[p][k], down_[p][k]);
                }
        return keys_;
    }

    // Lets go of every key held, telling target.
    void LetGo(QObject* target)
    {
        for (int p = 0; p < 2; ++p)
            for (int k = 0; k < 5; ++k)
                if (down_[p][k])
                    SendKey(target, HandKeys[p][k], false);
    }

private:
    std::mt19937 rng_;
    std::function<int(int)> period_;
    bool down_[2][5] = {};
    TFrameKeys keys_;
};

// The outlines and pictures the program compiles in, from the source tree.
inline THeadlessAssets SourceAssets() { return AssetsIn(QStringLiteral(ZARNOK_SOURCE_DIR "/shell/resources/")); }

// The number the shipped game's rules come to, which the two sides of a game
// online must share.
inline std::uint32_t RulesOfTheShippedGame()
{
    TLookupTable table;
    return RulesChecksum(SourceAssets().Outlines, table);
}
