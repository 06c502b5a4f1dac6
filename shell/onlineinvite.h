// SPDX-License-Identifier: MIT
// TInvitationPanel: the host's invitation in the Play online dialog, one line
// to copy and send to the friend, carrying the join code and the endpoints
// the host may be reached at. While hosting it asks the STUN server the
// player named (in zarnok.ini or by --stun; none otherwise) how the host's
// game socket is seen from the internet, and puts that first once known.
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
    // means the one in our settings, if any.
    void Begin(net::TNetSession& Session, const net::TJoinCode& Code, const QString& StunServer);
    // Once per poll of the session, while it waits for the joiner.
    void Service();
    // Before the session goes (handed over or closed): nothing of ours is
    // left on its socket.
    void Stop();

    QString Text() const;
    // What was learned from the STUN server, for the player.
    QString Note() const;

    // The pasted text's invitation, or nothing with the reason for the
    // player in *Why.
    static std::optional<net::TInvitation> Read(const QString& Text, QString* Why);

private:
    void Show();

    QLineEdit* text_ = nullptr;
    QLabel* note_ = nullptr;
    net::TNetSession* session_ = nullptr;
    net::TJoinCode code_{};
    std::optional<net::TEndpoint> mapped_;
    std::unique_ptr<net::stun::TStunOverENet> stun_;
    QString server_;
};
