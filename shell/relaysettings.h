// SPDX-License-Identifier: MIT
// The relay (TURN server) the player names, and its user and password: in
// our settings ([Online] TurnServer, TurnUser, TurnPassword), from the
// Play online dialog's "Relay..." box, or for one game from the command
// line (--turn, --turn-user, --turn-password-file), which wins. The game
// knows no relay of its own.
//
// The password is a secret: no field shows it, nothing prints it, the
// command line never carries it (only the name of a file that holds it),
// and the settings file it is kept in is made readable by its owner only.
#pragma once

#include "shell/onlinedialog.h"

#include <QDialog>
#include <QString>

#include <memory>

class QLineEdit;

namespace net::turn {
class TRelayOverENet;
}

struct TRelayChoice {
    QString Server;
    QString User;
    QString Password;
    bool IsSet() const { return !Server.isEmpty(); }
};

// What our settings say, with the request's command-line values over them.
// False with a sentence in *Why when the password file cannot be read.
bool ReadRelayChoice(const TOnlineRequest& Request, TRelayChoice* Choice, QString* Why);
// Into our settings (a password left empty keeps the one there), the file
// made owner-only first; false with a sentence in *Why when not kept.
bool SaveRelayChoice(const TRelayChoice& Choice, QString* Why);
// A settings file that holds a password is made owner-only (mode 600),
// whoever wrote it last.
void KeepSettingsPrivate();

// The relay for the session about to start, or nothing: when none is set
// (*Why empty) or it cannot be used (*Why says why).
std::unique_ptr<net::turn::TRelayOverENet> MakeRelay(const TRelayChoice& Choice, QString* Why);

// The "Relay..." box: server, user and a password that is never shown.
class TRelayDialog : public QDialog {
    Q_OBJECT
public:
    explicit TRelayDialog(QWidget* Parent = nullptr);
    // Saves what was typed; false (and a message in the box) when not kept.
    bool Save();

private:
    QLineEdit* server_ = nullptr;
    QLineEdit* user_ = nullptr;
    QLineEdit* password_ = nullptr;
};
