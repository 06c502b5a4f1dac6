// SPDX-License-Identifier: MIT
#include "shell/onlineinvite.h"

#include "net/portmap.h"
#include "net/punch.h"
#include "net/session.h"
#include "net/stun.h"
#include "net/turn.h"
#include "platform/appsettings.h"

#include <algorithm>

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
// Whether the router is asked to open the hosting game's port.
const char* const PortMappingKey = "Online/PortMapping";
// Holds for the whole process. AskRouter() reads it before the setting, so once it is set the
// setting no longer matters, and nothing here clears it again.
bool portMappingOff = false;
} // namespace

// Builds the widgets and leaves the panel hidden, with no session to work on. Begin() or
// BeginAnswer() gives it one, and after that Service() has to be called repeatedly, since the
// panel runs no timer of its own. The widgets are children of the panel, so Qt deletes them with
// it.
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
    label_ = new QLabel(tr("Invitation:"), this);
    row->addWidget(label_);
    row->addWidget(text_, 1);
    row->addWidget(copy);
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("lblInvitationNote"));
    // The notes take in server names and failure texts. Plain text keeps anything in them that
    // looks like markup from being rendered as such.
    note_->setTextFormat(Qt::PlainText);
    note_->setWordWrap(true);
    relayNote_ = new QLabel(this);
    relayNote_->setObjectName(QStringLiteral("lblRelayNote"));
    relayNote_->setTextFormat(Qt::PlainText);
    relayNote_->setWordWrap(true);
    relayNote_->hide();
    routerNote_ = new QLabel(this);
    routerNote_->setObjectName(QStringLiteral("lblRouterNote"));
    routerNote_->setTextFormat(Qt::PlainText);
    routerNote_->setWordWrap(true);
    auto* answerRow = new QHBoxLayout;
    answerLabel_ = new QLabel(tr("The other player's answer:"), this);
    answer_ = new QLineEdit(this);
    answer_->setObjectName(QStringLiteral("txtAnswer"));
    answer_->setMaxLength(200);
    answer_->setPlaceholderText(tr("zarnok:... from the other player, when they are behind a router too"));
    // textChanged comes with every edit, and also when the program itself changes the text, so
    // TakeAnswer() has to cope with half-typed and empty input.
    connect(answer_, &QLineEdit::textChanged, this, [this](const QString& t) { TakeAnswer(t); });
    answerRow->addWidget(answerLabel_);
    answerRow->addWidget(answer_, 1);
    layout->addLayout(row);
    layout->addLayout(answerRow);
    layout->addWidget(routerNote_);
    layout->addWidget(note_);
    layout->addWidget(relayNote_);
    // Wide enough for the invitation and for the notes to take few lines: a
    // window grows no taller than two thirds of the screen.
    setMinimumWidth(fontMetrics().averageCharWidth() * 64);
    hide();
}

TInvitationPanel::~TInvitationPanel() { Stop(); }

// Starts the host's side. Stop() comes first, to drop the helpers still working on an earlier
// session, and session_ is set before the steps below, which all use it. The session is only
// borrowed: it must outlive the panel's use of it, up to the next Stop().
void TInvitationPanel::Begin(net::TNetSession& Session, const net::TJoinCode& Code, const QString& StunServer,
                             const QString& RelayNote)
{
    Stop();
    hosting_ = true;
    session_ = &Session;
    code_ = Code;
    label_->setText(tr("Invitation:"));
    answerLabel_->show();
    answer_->show();
    // If text was left from an earlier game, this calls TakeAnswer() at once, which ignores a
    // blank line.
    answer_->clear();
    BeginRelay(RelayNote);
    AskRouter();
    Ask(StunServer);
}

// Takes effect at the next Begin(): a mapping already asked for goes on.
void TInvitationPanel::TurnOffPortMapping() { portMappingOff = true; }

void TInvitationPanel::AskRouter()
{
    // A port opened for an earlier game would otherwise be offered in this game's invitation.
    routerMapped_.reset();
    routerAnswered_ = false;
    routerNote_->show();
    if (portMappingOff || !OpenAppSettings()->value(QLatin1String(PortMappingKey), true).toBool()) {
        routerNote_->setText(tr("The router is not asked to open a port (port mapping is turned off)."));
        return;
    }
    mapping_ = std::make_shared<net::portmap::TPortMapping>(session_->Port());
    // The session keeps it: the game played over the mapping needs it as
    // long as the session lasts, wherever the session goes.
    session_->KeepWhileOpen(mapping_);
    routerNote_->setText(tr("Asking the router to open port %1 for this game...").arg(session_->Port()));
}

void TInvitationPanel::FollowRouter()
{
    // No mapping exists when port mapping is turned off, and none while joining, as BeginAnswer()
    // never asks for one.
    if (!mapping_)
        return;
    const auto status = mapping_->Status();
    using TState = net::portmap::TState;
    // The router's first word is told once. routerAnswered_ keeps later calls from rewriting the
    // note and rebuilding the invitation each time; after that only a mapping that turns to Failed
    // is acted on.
    if (!routerAnswered_ && status.State != TState::Asking) {
        routerAnswered_ = true;
        if (status.State == TState::Mapped) {
            routerMapped_ = status.External;
            routerNote_->setText(tr("Reachable from the internet at %1, port opened by the router (%2).")
                                     .arg(QString::fromStdString(net::ToString(status.External)),
                                          QString::fromLatin1(net::portmap::MethodName(status.Method))));
            // With a STUN server set, note_ tells how asking it went, and must not be overwritten
            // from here.
            if (server_.isEmpty())
                note_->setText(tr("No STUN server is set: the invitation holds the port the router opened and "
                                  "this machine's own addresses."));
        } else {
            routerNote_->setText(tr("The router did not open a port: %1.")
                                     .arg(QCoreApplication::translate("TPortMapping", status.Failure.c_str())));
        }
        Show();
    } else if (routerAnswered_ && routerMapped_ && status.State == TState::Failed) {
        // A renewal that never got through: the way in has closed.
        routerMapped_.reset();
        routerNote_->setText(tr("The router did not open a port: %1.")
                                 .arg(QCoreApplication::translate("TPortMapping", status.Failure.c_str())));
        Show();
    }
    // The joiner came from outside this machine's networks while the
    // router forwarded the port: that is the way it came.
    if (const auto peer = session_ ? session_->PeerEndpoint() : std::nullopt;
        peer && session_->Way() == net::TNetSession::TWay::Direct &&
        net::portmap::CameByMapping(status, peer->Address))
        session_->SetWay(net::TNetSession::TWay::PortMapped);
}

// Starts the joiner's side, where the panel's line is an answer to send back to the host. Code
// goes into that answer, and the host's TakeAnswer() accepts it only if it equals the code of its
// own invitation.
void TInvitationPanel::BeginAnswer(net::TNetSession& Session, const net::TJoinCode& Code, const QString& StunServer,
                                   const QString& RelayNote)
{
    Stop();
    hosting_ = false;
    session_ = &Session;
    code_ = Code;
    label_->setText(tr("Your answer:"));
    answerLabel_->hide();
    answer_->hide();
    BeginRelay(RelayNote);
    routerNote_->hide();
    Ask(StunServer);
}

void TInvitationPanel::BeginRelay(const QString& RelayNote)
{
    // -1 means nothing told yet, so that the first FollowRelay() writes its note whatever the
    // relay's state. Without a relay, RelayNote stays as given.
    relayState_ = -1;
    relayNote_->setText(RelayNote);
    relayNote_->setVisible(!RelayNote.isEmpty());
    FollowRelay();
}

void TInvitationPanel::FollowRelay()
{
    const auto* relay = session_ ? session_->Relay() : nullptr;
    if (!relay)
        return;
    using TState = net::turn::TTurnClient::TState;
    const auto& client = relay->Client();
    // Allocated is only half the way for the joiner: ready once its
    // channel to the host is bound.
    const int state = relay->Ready() ? 100 : int(client.State());
    if (state == relayState_)
        return;
    relayState_ = state;
    const QString server = QString::fromStdString(net::ToString(client.Server()));
    if (relay->Ready())
        relayNote_->setText(hosting_ ? tr("The relay %1 relays this game at %2: the invitation says so.")
                                           .arg(server, QString::fromStdString(net::ToString(client.Relayed())))
                                     : tr("The relay %1 is ready to carry the game to the host.").arg(server));
    else if (client.State() == TState::Failed)
        relayNote_->setText(tr("The relay %1 cannot be used: %2")
                                .arg(server, QCoreApplication::translate("TTurn", client.Failure().c_str())));
    else
        relayNote_->setText(tr("Asking the relay %1 for an address of its own...").arg(server));
    relayNote_->show();
    // The invitation is made anew, as it carries the relay's address only once the relay is ready.
    Show();
}

// Chooses the STUN server, the caller's before the one in our settings, and starts asking it.
// Nothing waits for the reply here: Service() picks it up later.
void TInvitationPanel::Ask(const QString& StunServer)
{
    mapped_.reset();
    server_ = StunServer;
    if (server_.isEmpty())
        server_ = OpenAppSettings()->value(QLatin1String(StunServerKey)).toString().trimmed();
    // A joiner's answer holds nothing but the endpoint a STUN server saw, so without a server
    // there is no text to offer, only the note.
    if (server_.isEmpty() && !hosting_) {
        note_->setText(session_->Relay()
                           ? tr("No STUN server is set, so there is no answer for the host: the relay carries "
                                "the game where nothing else gets through.")
                           : QCoreApplication::translate("TTurn", net::turn::NoServerAdvice));
        text_->clear();
        show();
        return;
    }
    if (server_.isEmpty() && !session_->Relay()) {
        note_->setText(QCoreApplication::translate("TTurn", net::turn::NoServerAdvice));
    } else if (server_.isEmpty()) {
        note_->setText(tr("No STUN server is set, so the invitation holds this machine's own addresses and the "
                          "relay's."));
    } else {
        std::string error;
        if (const auto server = net::stun::ResolveServer(server_.toStdString(), &error)) {
            // It must be asked through the session's own socket: a router maps each local port
            // separately, so an endpoint learned through another socket would not lead to this
            // game.
            stun_ = std::make_unique<net::stun::TStunOverENet>(session_->Socket(), *server);
            note_->setText(tr("Asking the STUN server %1 how this game is seen from the internet...").arg(server_));
        } else {
            note_->setText(tr("The STUN server %1 cannot be asked: %2")
                               .arg(server_, QCoreApplication::translate("TStun", error.c_str())));
        }
    }
    // The host's invitation is offered right away with what is known so far, and made again when
    // the STUN server or the router answers.
    Show();
}

// Moves everything on by one step: relay, router, punching, then STUN. Where the peer fits both
// the router's mapping and the punched endpoints, HolePunched is set last and stands.
void TInvitationPanel::Service()
{
    FollowRelay();
    FollowRouter();
    if (punch_) {
        punch_->Service();
        // The joiner came in at an endpoint of its answer: that is the way
        // the punching opened.
        if (const auto peer = session_ ? session_->PeerEndpoint() : std::nullopt;
            peer && std::find(punch_->To().begin(), punch_->To().end(), *peer) != punch_->To().end())
            session_->SetWay(net::TNetSession::TWay::HolePunched);
    }
    // Empty when no server could be asked, or when its outcome has already been told.
    if (!stun_)
        return;
    stun_->Service();
    using TState = net::stun::TBindingTransaction::TState;
    const auto& t = stun_->Transaction();
    if (t.State() == TState::Waiting)
        return;
    if (t.State() == TState::Mapped) {
        mapped_ = t.Mapped();
        note_->setText(hosting_ ? tr("Seen from the internet as %1 (by the STUN server %2).")
                                      .arg(QString::fromStdString(net::ToString(*mapped_)), server_)
                                : tr("Send this answer to the host: behind a home router, the host's game needs "
                                     "it to let this one in."));
    } else {
        note_->setText(tr("The STUN server %1 did not answer: the invitation holds only this machine's own "
                          "addresses.")
                           .arg(server_));
    }
    // Ends the asking, so the outcome is told once. t refers into this object and must not be used
    // after this line.
    stun_.reset();
    Show();
}

// Has to run before the session goes away, as the punching and the STUN query work on its socket.
// It may be called repeatedly; afterwards Service(), Show() and TakeAnswer() find nothing to do.
// The texts on screen stay as they are.
void TInvitationPanel::Stop()
{
    // The session holds the mapping for as long as it lasts.
    mapping_.reset();
    punch_.reset();
    stun_.reset();
    session_ = nullptr;
}

// Makes the line of text from scratch out of what is known at the moment, so it can be called
// after any change.
void TInvitationPanel::Show()
{
    if (!session_)
        return;
    if (!hosting_) {
        text_->setText(mapped_ ? QString::fromStdString(net::ToText(net::TInvitation{code_, {*mapped_}, std::nullopt}))
                               : QString());
        text_->setCursorPosition(0);
        show();
        Relayout();
        return;
    }
    std::optional<net::TEndpoint> relayed;
    if (const auto* relay = session_->Relay(); relay && relay->Ready())
        relayed = relay->Client().Relayed();
    // The router's mapping first, then what the STUN server saw.
    auto invitation = net::HostInvitation(code_, session_->Port(), routerMapped_ ? routerMapped_ : mapped_,
                                          net::LocalAddresses(), relayed);
    // Both endpoints are worth giving when the router and the STUN server disagree, as behind two
    // routers in a row. With R from the router, S from STUN and a list of R, L1, L2, the result is
    // R, S, L1, L2. Inserting at the second place relies on the list not being empty.
    if (routerMapped_ && mapped_ && *mapped_ != *routerMapped_ &&
        std::find(invitation.Endpoints.begin(), invitation.Endpoints.end(), *mapped_) == invitation.Endpoints.end()) {
        invitation.Endpoints.insert(invitation.Endpoints.begin() + 1, *mapped_);
        // One endpoint was added, so dropping the last one brings the list back to its former
        // length.
        if (invitation.Endpoints.size() > net::TInvitation::MaxEndpoints)
            invitation.Endpoints.pop_back();
    }
    // An invitation that leads nowhere is of no use to the other player, so the whole panel goes,
    // notes included.
    if (invitation.Endpoints.empty()) {
        text_->clear();
        hide();
        return;
    }
    text_->setText(QString::fromStdString(net::ToText(invitation)));
    // Its beginning is what tells the player what it is.
    text_->setCursorPosition(0);
    show();
    Relayout();
}

void TInvitationPanel::Relayout()
{
    // The notes wrap, and a window already shown does not grow for a
    // longer one by itself: without this, their second lines are cut off.
    if (QWidget* w = window(); w && w != this && w->isVisible()) {
        // The window's layout keeps the height it had for this panel until
        // told.
        layout()->invalidate();
        // The panel's new size hint has to reach the window's layout before adjustSize() reads it.
        updateGeometry();
        w->adjustSize();
    }
}

// Runs at every edit of the answer box. Text that cannot be read, or that bears another code,
// changes only the note: punching begun by an earlier answer goes on.
void TInvitationPanel::TakeAnswer(const QString& Text)
{
    if (!session_ || !hosting_ || Text.trimmed().isEmpty())
        return;
    QString why;
    const auto answer = Read(Text, &why);
    if (!answer) {
        note_->setText(why);
        return;
    }
    // Only the answer to this game's own invitation: nobody else's text
    // makes this game send anywhere.
    if (answer->Code != code_) {
        note_->setText(tr("That answer is for another game's invitation (its code differs)."));
        return;
    }
    // A further valid answer replaces the punching under way, so the endpoints of the latest one
    // count.
    punch_ = std::make_unique<net::TPunch>(session_->Socket(), answer->Endpoints);
    note_->setText(tr("Opening the way to the other player's router..."));
}

QString TInvitationPanel::Text() const { return text_->text(); }
QString TInvitationPanel::Note() const { return note_->text(); }
bool TInvitationPanel::AdvisesServers() const
{
    // Judged by the note's text itself, so any other note ends the advice without a flag to keep
    // in step. isHidden() looks at the panel alone, so this also works before its window is shown.
    return !isHidden() && note_->text() == QCoreApplication::translate("TTurn", net::turn::NoServerAdvice);
}
QString TInvitationPanel::RelayNote() const { return relayNote_->text(); }
QString TInvitationPanel::RouterNote() const { return routerNote_->text(); }

// Reads invitations and answers alike, as both have the same form. Why may be null, and is written
// only on failure.
std::optional<net::TInvitation> TInvitationPanel::Read(const QString& Text, QString* Why)
{
    std::string why;
    auto invitation = net::ParseInvitation(Text.toStdString(), &why);
    if (!invitation && Why)
        *Why = QCoreApplication::translate("TInvitation", why.c_str());
    return invitation;
}
