// SPDX-License-Identifier: MIT
// After a game online: "Play again online?" on both machines, the session
// serviced all the while, so that the other side hears each answer as it is
// given and a box here goes as soon as there is nothing left to ask.
#pragma once

#include "net/session.h"

#include <QObject>
#include <QString>
#include <QTimer>

class QWidget;

// Services a session every few milliseconds for as long as it lives: the
// connection stays up, and the other side hears this one, while boxes are up
// here.
class TSessionService final : public QObject {
public:
    explicit TSessionService(net::TNetSession& Session);

private:
    QTimer timer_;
};

// Asks this machine's player whether to play again online, and says Yes or
// No to the other side. True when both said Yes: the session plays the new
// game. False when either said No or the connection went; *Why then holds
// what the player is told, empty when this player said No. The host's new
// game starts from Seed.
bool AskForAnotherGame(QWidget* Parent, net::TNetSession& Session, std::uint32_t Seed, QString* Why);
