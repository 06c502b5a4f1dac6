// SPDX-License-Identifier: MIT
// TOnlineDialog: "Play online": host a game and show the join code, or join
// one with the host's address and code; then wait, servicing the session,
// until the other game is there (accepted), the session fails (said in the
// dialog, which stays open to try again) or the player cancels.
//
// Nothing the other game sends is shown: the texts are this game's own,
// made from the session's values.
//
// Ownership: the dialog owns the session it starts until TakeSession()
// hands it over.
#pragma once

#include "net/session.h"

#include <QDialog>
#include <QTimer>

#include <memory>

class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class TInvitationPanel;
class QPushButton;

// What the player reads about why a session ended; and of a desync, the
// frame and both checksums.
QString OnlineEndText(const net::TEnd& End);
QString OnlineDesyncDetail(const net::TEnd& End);

struct TOnlineRequest {
    bool Host = true;
    std::uint16_t Port = net::DefaultPort;
    QString Address;   // joining only
    QString Code;      // joining: the host's code; hosting: empty for a fresh one
    bool StartAtOnce = false; // from the command line: no choosing first
    // Hosting: frames before a key takes effect, 0..4, or -1: chosen from
    // the round trip when the other player joins.
    int InputDelay = -1;
    QString StunServer;       // --stun's; empty for the one in our settings
    // --turn's, --turn-user's and --turn-password-file's; each empty for
    // what our settings say (shell/relaysettings.h).
    QString TurnServer;
    QString TurnUser;
    QString TurnPasswordFile;
};

// What was last started in the dialog (our settings), for the next time.
TOnlineRequest RememberedOnlineRequest();
// The name this machine's player last gave in a game online (our
// settings), offered in the next one's name box; "???" before the first.
QString RememberedOnlineName();
void RememberOnlineName(const QString& Name);

class TOnlineDialog : public QDialog {
    Q_OBJECT
public:
    // Rules: the checksum of this game's rules, for the hello.
    TOnlineDialog(const TOnlineRequest& Request, std::uint32_t Rules, QWidget* Parent = nullptr);
    ~TOnlineDialog() override;

    std::unique_ptr<net::TNetSession> TakeSession();
    // The code shown while hosting (for tests).
    QString ShownCode() const;
    QString Status() const;
    QString ShownInvitation() const;
    // The wrong codes the host was told of, the latest last (for tests).
    QString WrongCodes() const;

private:
    void Start();
    void Poll();
    void Fail(const QString& Why);
    void TellWrongCodes();
    // The ways in are told once: the general word on them gives way to the
    // invitation's advice when no server is set.
    void FollowHelp();

    std::uint32_t rules_;
    QRadioButton* host_ = nullptr;
    QRadioButton* join_ = nullptr;
    QSpinBox* port_ = nullptr;
    QSpinBox* delay_ = nullptr;
    QLineEdit* address_ = nullptr;
    QLineEdit* code_ = nullptr;
    QLabel* shownCode_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* wrongCodes_ = nullptr;
    QLabel* help_ = nullptr;
    TInvitationPanel* invitation_ = nullptr;
    QString stunServer_;
    TOnlineRequest request_;  // the command line's relay, over our settings'
    QPushButton* start_ = nullptr;
    QTimer poll_;
    std::unique_ptr<net::TNetSession> session_;
    net::TJoinCode hostCode_{};
    QString joinAddress_;  // what is being joined, as shown
    int joinPort_ = 0;
};
