// SPDX-License-Identifier: MIT
// TInvitationPanel: the host's invitation in the Play online dialog, one line
// to copy and send to the friend, carrying the join code and the endpoints
// the host may be reached at. While hosting it asks the router to open the
// game's port (unless PortMapping in [Online] of zarnok.ini is false or
// --no-port-mapping was given) and the STUN server the player named (in
// zarnok.ini or by --stun; none otherwise) how the host's game socket is
// seen from the internet, and puts what they say first once known: the
// router's mapping, then what the STUN server saw. The mapping lives with
// the session, so that it stays open while the game is played and goes
// when hosting ends.
//
// Also what the joiner's side makes of an invitation pasted where the
// host's address goes.
#pragma once

#include "net/invitation.h"

#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;

namespace net {
class TNetSession;
class TPunch;
namespace portmap {
class TPortMapping;
}
namespace stun {
class TStunOverENet;
}
} // namespace net

class TInvitationPanel : public QWidget {
    Q_OBJECT
public:
    explicit TInvitationPanel(QWidget* Parent = nullptr);
    ~TInvitationPanel() override;

    // Shows the invitation to the session now hosting; StunServer empty
    // means the one in our settings, if any. The host may paste the
    // joiner's answer, and the way to it is punched open.
    // A relay the session adopted (net/turn.h) puts its relayed address in
    // the invitation once allocated; RelayNote says why there is none (or
    // nothing).
    void Begin(net::TNetSession& Session, const net::TJoinCode& Code, const QString& StunServer,
               const QString& RelayNote = QString());
    // The joiner's side: shows the answer to send back to the host, once
    // the STUN server has said how the joiner is seen.
    void BeginAnswer(net::TNetSession& Session, const net::TJoinCode& Code, const QString& StunServer,
                     const QString& RelayNote = QString());
    // Once per poll of the session, while it waits for the joiner.
    void Service();
    // Before the session goes (handed over or closed): nothing of ours is
    // left on its socket.
    void Stop();

    QString Text() const;
    // Where the host pastes the joiner's answer.
    QLineEdit* AnswerField() const { return answer_; }
    // What was learned from the STUN server, for the player.
    QString Note() const;
    // Whether it shows the advice for a game without any server now, which
    // says all there is to say about the ways in.
    bool AdvisesServers() const;
    // What the relay is doing, for the player.
    QString RelayNote() const;

    // The pasted text's invitation, or nothing with the reason for the
    // player in *Why.
    static std::optional<net::TInvitation> Read(const QString& Text, QString* Why);

    // --no-port-mapping: no router is asked in this run, whatever the
    // setting says.
    static void TurnOffPortMapping();
    // What the router said about the port, for the player.
    QString RouterNote() const;

private:
    void Show();
    void Ask(const QString& StunServer);
    void BeginRelay(const QString& RelayNote);
    void FollowRelay();
    void TakeAnswer(const QString& Text);
    void Relayout();
    void AskRouter();
    void FollowRouter();

    QLabel* label_ = nullptr;
    QLineEdit* text_ = nullptr;
    QLabel* answerLabel_ = nullptr;
    QLineEdit* answer_ = nullptr;
    bool hosting_ = true;
    std::unique_ptr<net::TPunch> punch_;
    QLabel* note_ = nullptr;
    QLabel* relayNote_ = nullptr;
    int relayState_ = -1;  // the relay's client state last shown
    net::TNetSession* session_ = nullptr;
    net::TJoinCode code_{};
    std::optional<net::TEndpoint> mapped_;
    std::unique_ptr<net::stun::TStunOverENet> stun_;
    QLabel* routerNote_ = nullptr;
    std::shared_ptr<net::portmap::TPortMapping> mapping_;
    std::optional<net::TEndpoint> routerMapped_;
    bool routerAnswered_ = false;
    QString server_;
};
