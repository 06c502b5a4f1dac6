// SPDX-License-Identifier: MIT
#include "shell/onlineinvite.h"

#include "net/session.h"
#include "net/stun.h"
#include "platform/appsettings.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {
// Where the player names a STUN server in our settings.
const char* const StunServerKey = "Online/StunServer";
} // namespace

TInvitationPanel::TInvitationPanel(QWidget* Parent) : QWidget(Parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("txtInvitation"));
    text_->setReadOnly(true);
    text_->setToolTip(tr("Send this line to the other player: it holds the join code and where to find this game."));
    auto* copy = new QPushButton(tr("&Copy"), this);
    connect(copy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(text_->text()); });
    row->addWidget(new QLabel(tr("Invitation:"), this));
    row->addWidget(text_, 1);
    row->addWidget(copy);
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("lblInvitationNote"));
    note_->setTextFormat(Qt::PlainText);
    note_->setWordWrap(true);
    layout->addLayout(row);
    layout->addWidget(note_);
    hide();
}

TInvitationPanel::~TInvitationPanel() { Stop(); }

void TInvitationPanel::Begin(net::TNetSession& Session, const net::TJoinCode& Code, const QString& StunServer)
{
    Stop();
    session_ = &Session;
    code_ = Code;
    mapped_.reset();
    server_ = StunServer;
    if (server_.isEmpty())
        server_ = OpenAppSettings()->value(QLatin1String(StunServerKey)).toString().trimmed();
    if (server_.isEmpty()) {
        note_->setText(tr("No STUN server is set, so the invitation holds only this machine's own addresses: "
                          "from another network the other player reaches it only through a port opened on "
                          "the router."));
    } else {
        std::string error;
        if (const auto server = net::stun::ResolveServer(server_.toStdString(), &error)) {
            stun_ = std::make_unique<net::stun::TStunOverENet>(Session.Socket(), *server);
            note_->setText(tr("Asking the STUN server %1 how this game is seen from the internet...").arg(server_));
        } else {
            note_->setText(tr("The STUN server %1 cannot be asked: %2")
                               .arg(server_, QCoreApplication::translate("TStun", error.c_str())));
        }
    }
    Show();
}

void TInvitationPanel::Service()
{
    if (!stun_)
        return;
    stun_->Service();
    using TState = net::stun::TBindingTransaction::TState;
    const auto& t = stun_->Transaction();
    if (t.State() == TState::Waiting)
        return;
    if (t.State() == TState::Mapped) {
        mapped_ = t.Mapped();
        note_->setText(tr("Seen from the internet as %1 (by the STUN server %2).")
                           .arg(QString::fromStdString(net::ToString(*mapped_)), server_));
    } else {
        note_->setText(tr("The STUN server %1 did not answer: the invitation holds only this machine's own "
                          "addresses.")
                           .arg(server_));
    }
    stun_.reset();
    Show();
}

void TInvitationPanel::Stop()
{
    stun_.reset();
    session_ = nullptr;
}

void TInvitationPanel::Show()
{
    if (!session_)
        return;
    const auto invitation = net::HostInvitation(code_, session_->Port(), mapped_, net::LocalAddresses());
    if (invitation.Endpoints.empty()) {
        text_->clear();
        hide();
        return;
    }
    text_->setText(QString::fromStdString(net::ToText(invitation)));
    show();
}

QString TInvitationPanel::Text() const { return text_->text(); }
QString TInvitationPanel::Note() const { return note_->text(); }

std::optional<net::TInvitation> TInvitationPanel::Read(const QString& Text, QString* Why)
{
    std::string why;
    auto invitation = net::ParseInvitation(Text.toStdString(), &why);
    if (!invitation && Why)
        *Why = QCoreApplication::translate("TInvitation", why.c_str());
    return invitation;
}
