// SPDX-License-Identifier: MIT
#include "shell/onlinedialog.h"

#include "net/turn.h"
#include "platform/appsettings.h"
#include "platform/terminaltext.h"
#include "shell/commandline.h"
#include "shell/onlineinvite.h"
#include "shell/relaysettings.h"
#include "shell/records.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <random>

namespace {
// How often the session is serviced while waiting.
constexpr int PollMs = 10;
// The wrong codes the dialog lists, the latest last.
constexpr int WrongCodesShown = 3;

// What the dialog remembers between runs. Renaming a key loses the value that players have stored
// under the old one.
const QString KeyHost = QStringLiteral("Online/Host");
const QString KeyPort = QStringLiteral("Online/Port");
const QString KeyAddress = QStringLiteral("Online/Address");
const QString KeyDelay = QStringLiteral("Online/InputDelay");
const QString KeyName = QStringLiteral("Online/Name");
// As long as a gallery line keeps of a name.
constexpr int MaxNameLength = 64;
} // namespace

QString RememberedOnlineName()
{
    const QString name = OpenAppSettings()->value(KeyName).toString().left(MaxNameLength);
    return name.isEmpty() ? QStringLiteral("???") : name;
}

// An empty name is not written, so the one remembered before stays.
void RememberOnlineName(const QString& Name)
{
    if (!Name.isEmpty())
        SaveAppSetting(KeyName, Name.left(MaxNameLength));
}

// Host, port and delay fall back on the request's own defaults. A port outside 1 to 65535, or text
// that is no number and reads as 0, leaves the default port; a delay is pulled into range instead,
// so -7 becomes -1, automatic.
TOnlineRequest RememberedOnlineRequest()
{
    TOnlineRequest r;
    const auto settings = OpenAppSettings();
    r.Host = settings->value(KeyHost, r.Host).toBool();
    const int port = settings->value(KeyPort, int(r.Port)).toInt();
    if (port >= 1 && port <= 65535)
        r.Port = std::uint16_t(port);
    // Only what a player could have typed: the dialog checks it again.
    r.Address = settings->value(KeyAddress).toString().left(260);
    r.InputDelay = std::clamp(settings->value(KeyDelay, r.InputDelay).toInt(), -1, net::MaxInputDelay);
    return r;
}

// Builds the form from the request and connects it; there is no session until Start runs. Rules is
// kept for the setup that the session is made with.
TOnlineDialog::TOnlineDialog(const TOnlineRequest& Request, std::uint32_t Rules, QWidget* Parent)
    : QDialog(Parent), rules_(Rules)
{
    setObjectName(QStringLiteral("dlgOnline"));
    setWindowTitle(tr("Play online"));
    auto* layout = new QVBoxLayout(this);
    host_ = new QRadioButton(tr("&Host a game (you are player 1)"), this);
    join_ = new QRadioButton(tr("&Join a game (you are player 2)"), this);
    auto* form = new QFormLayout;
    port_ = new QSpinBox(this);
    port_->setRange(1, 65535);
    port_->setValue(Request.Port);
    delay_ = new QSpinBox(this);
    delay_->setRange(-1, net::MaxInputDelay);
    // Shown in place of the number at the range's minimum, so -1 reads as automatic while 0
    // remains a real delay of no frames.
    delay_->setSpecialValueText(tr("Automatic"));
    delay_->setValue(std::clamp(Request.InputDelay, -1, net::MaxInputDelay));
    delay_->setSuffix(tr(" frames"));
    delay_->setToolTip(tr("How long a key takes to act, for both players: more gives fewer corrections on a slow "
                          "line, less feels quicker. Automatic: about the time a message takes one way, measured "
                          "when the other player joins."));
    address_ = new QLineEdit(Request.Address, this);
    address_->setPlaceholderText(tr("host, host:port or the invitation (zarnok:...)"));
    address_->setMaxLength(260);
    code_ = new QLineEdit(Request.Code, this);
    code_->setPlaceholderText(tr("the host's six characters"));
    code_->setMaxLength(16);
    // A line edit is as wide as 17 x's whatever it holds: in a language with
    // longer words its hint would be cut. Each is as wide as its hint, plus
    // what the edit keeps around its text.
    for (QLineEdit* edit : {address_, code_}) {
        const QFontMetrics metrics = edit->fontMetrics();
        // With an x 7 pixels wide and a size hint of 133, the edit keeps 133 - 119 = 14 around its
        // text; a hint text of 240 pixels then needs a width of 254.
        const int around = edit->sizeHint().width() - 17 * metrics.horizontalAdvance(QLatin1Char('x'));
        edit->setMinimumWidth(
            std::max(edit->sizeHint().width(), metrics.horizontalAdvance(edit->placeholderText()) + around));
    }
    form->addRow(tr("Port to host on:"), port_);
    form->addRow(tr("Input delay:"), delay_);
    form->addRow(tr("Host's address:"), address_);
    form->addRow(tr("Join code:"), code_);
    shownCode_ = new QLabel(this);
    shownCode_->setObjectName(QStringLiteral("lblJoinCode"));
    shownCode_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont big = shownCode_->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    shownCode_->setFont(big);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lblStatus"));
    // A status can carry the address as the player typed it, so markup in it is shown as it stands
    // and not interpreted.
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    wrongCodes_ = new QLabel(this);
    wrongCodes_->setObjectName(QStringLiteral("lblWrongCodes"));
    wrongCodes_->setTextFormat(Qt::PlainText);
    wrongCodes_->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    start_ = buttons->addButton(tr("&Start"), QDialogButtonBox::AcceptRole);
    start_->setObjectName(QStringLiteral("btnStart"));
    auto* relay = buttons->addButton(tr("&Relay..."), QDialogButtonBox::ActionRole);
    relay->setObjectName(QStringLiteral("btnRelay"));
    // Enter means Start and nothing else: greyed out while the game waits,
    // it leaves Enter doing nothing, where a button the focus moved on to
    // would take it and open its box or end the wait.
    start_->setDefault(true);
    for (QPushButton* other : {relay, buttons->button(QDialogButtonBox::Cancel)})
        other->setAutoDefault(false);
    relay->setToolTip(tr("The TURN server that relays the game where no router lets it through"));
    connect(relay, &QPushButton::clicked, this, [this] { TRelayDialog(this).exec(); });
    layout->addWidget(host_);
    layout->addWidget(join_);
    layout->addLayout(form);
    layout->addWidget(shownCode_);
    invitation_ = new TInvitationPanel(this);
    stunServer_ = Request.StunServer;
    // Kept for Start, which reads the relay's choice from it; the values the player can edit in
    // the form are read from the widgets instead.
    request_ = Request;
    layout->addWidget(invitation_);
    layout->addWidget(status_);
    layout->addWidget(wrongCodes_);
    help_ = new QLabel(tr("From another network the other player gets in through a port the host's router "
                          "opened, a hole punched with a STUN server's help, or a port forwarded by hand "
                          "(see the online page of the manual)."),
                       this);
    help_->setObjectName(QStringLiteral("lblHelp"));
    help_->setWordWrap(true);
    layout->addWidget(help_);
    layout->addWidget(buttons);
    (Request.Host ? host_ : join_)->setChecked(true);
    // Opens one side's fields at a time: port and delay for the host, address and code for the
    // guest, and none once a session exists. It is also called once directly, because the radio
    // button was checked before the signal was connected.
    const auto follow = [this] {
        port_->setEnabled(host_->isChecked() && !session_);
        delay_->setEnabled(host_->isChecked() && !session_);
        address_->setEnabled(join_->isChecked() && !session_);
        code_->setEnabled(join_->isChecked() && !session_);
    };
    connect(host_, &QRadioButton::toggled, this, follow);
    follow();
    // The button box's accepted signal is left unconnected: pressing Start must not close the
    // dialog, which Poll accepts once the game is playing.
    connect(start_, &QPushButton::clicked, this, [this] { Start(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(&poll_, &QTimer::timeout, this, [this] { Poll(); });
    // Start runs from the event loop, after the constructor has returned and the caller has had
    // its chance to show the dialog.
    if (Request.StartAtOnce)
        QTimer::singleShot(0, this, [this] { Start(); });
}

TOnlineDialog::~TOnlineDialog() = default;

// Checksums are written as eight hexadecimal digits with leading zeros, so that the two can be
// compared digit by digit: 0x1f2 reads 000001f2.
QString OnlineDesyncDetail(const net::TEnd& End)
{
    return QCoreApplication::translate("TNetSession", "(Frame %1: checksum %2 here, %3 on the other machine.)")
        .arg(End.Frame)
        .arg(End.LocalChecksum, 8, 16, QLatin1Char('0'))
        .arg(End.RemoteChecksum, 8, 16, QLatin1Char('0'));
}

// Gives the sentence a player reads about how a session ended, and an empty string for None. It
// needs nothing but the TEnd, so it can be called without a dialog.
QString OnlineEndText(const net::TEnd& End)
{
    // The words the session's own texts had keep their translations.
    using K = net::TSessionEnd;
    switch (End.Kind) {
    case K::None:
        break;
    case K::LeftHere:
        return QCoreApplication::translate("TNetSession", "You left the game.");
    case K::OtherLeft:
        return QCoreApplication::translate("TNetSession", "The other player left the game.");
    case K::GameOver:
        return QCoreApplication::translate("TNetSession", "The game is over.");
    case K::NoRematch:
        return QCoreApplication::translate("TNetSession", "The other player does not want to play again.");
    // The most particular cause is tried first: a stop of this machine, then a line dead one way,
    // and silence from the other side for what is left. The times are in milliseconds and shown in
    // seconds with one decimal, 7400 as 7.4.
    case K::ConnectionLost:
        // The silence was this machine's own: it did not run.
        if (End.StoppedMs != 0)
            return QCoreApplication::translate("TNetSession", "The connection to the other game was lost: this computer did not run the game for %1 seconds, and the other game stopped waiting for it.")
                .arg(End.StoppedMs / 1000.0, 0, 'f', 1);
        // A line dead one way: the other game was heard, but nothing of
        // this one's got through.
        if (End.DeadOneWay())
            return QCoreApplication::translate("TNetSession", "The connection to the other game was lost: nothing this game sent got through for %1 seconds.")
                .arg(End.UnansweredMs / 1000.0, 0, 'f', 1);
        return QCoreApplication::translate("TNetSession", "The connection to the other game was lost: nothing came from it for %1 seconds.")
            .arg(End.SilentMs / 1000.0, 0, 'f', 1);
    case K::Desync:
    case K::ChecksumMismatch:
        return QCoreApplication::translate("TNetSession", "The two games went different ways and were stopped.") + QLatin1Char(' ') + OnlineDesyncDetail(End);
    case K::Refused:
        // A refusal that matches no case leaves this inner switch and gets the general sentence
        // after it.
        switch (End.Refusal) {
        case net::TRefusal::WrongCode:
            return QCoreApplication::translate("TNetSession", "The host did not accept the join code.");
        case net::TRefusal::WrongVersion:
            return QCoreApplication::translate("TNetSession", "The host plays another version of Zarnok.");
        case net::TRefusal::WrongRules:
            return QCoreApplication::translate("TNetSession", "The host's game has other rules (its rock outlines or tables differ).");
        case net::TRefusal::Busy:
            return QCoreApplication::translate("TNetSession", "The host is already playing with someone else.");
        // The wait is rounded up to whole seconds, so that a player is not told to come back too
        // early: 1 ms reads 1 s and 12001 ms reads 13 s.
        case net::TRefusal::LockedOut:
            // Nothing of the code just sent: the host did not look at it.
            return QCoreApplication::translate("TNetSession", "The host lets no one in from this address for now, after "
                                                              "too many wrong join codes from it: try again in %1 s.")
                .arg((End.WaitMs + 999) / 1000);
        }
        return QCoreApplication::translate("TNetSession", "The host refused to play.");
    case K::NoAnswer:
        return QCoreApplication::translate("TNetSession", "No game answered at that address.");
    case K::BadMessages:
        return QCoreApplication::translate("TNetSession", "The other game sent too many messages that are not Zarnok's and was disconnected.");
    }
    return {};
}

QString TOnlineDialog::ShownCode() const { return shownCode_->text(); }
QString TOnlineDialog::Status() const { return status_->text(); }
QString TOnlineDialog::ShownInvitation() const { return invitation_->Text(); }
QString TOnlineDialog::WrongCodes() const { return wrongCodes_->text(); }

// Uses the label's own text as the list: splits it into lines, adds the new notices and writes the
// last WrongCodesShown back. An empty label is handled apart, because splitting an empty string
// gives one empty line that would take up a place.
void TOnlineDialog::TellWrongCodes()
{
    // The session gives as few as a stranger cannot flood the dialog or the
    // terminal with; the dialog keeps the last few.
    QStringList lines = wrongCodes_->text().isEmpty() ? QStringList() : wrongCodes_->text().split(QLatin1Char('\n'));
    for (const auto& n : session_->TakeWrongCodeNotices()) {
        // The address is one number with its first part in the top byte: 0xC0A80005 gives
        // 192.168.0.5. The shifts bind tighter than the &, so they need no brackets.
        const QString address = QStringLiteral("%1.%2.%3.%4")
                                    .arg(n.Address >> 24)
                                    .arg(n.Address >> 16 & 0xFF)
                                    .arg(n.Address >> 8 & 0xFF)
                                    .arg(n.Address & 0xFF);
        QString line = tr("a wrong code from %1").arg(address);
        if (n.Count > 1)
            line += tr(" (%1 from there so far)").arg(n.Count);
        if (n.LockedOutMs > 0)
            line += tr(", not let in for %1 s").arg((n.LockedOutMs + 999) / 1000);
        if (n.Others > 0)
            line += tr("; %1 more not shown").arg(n.Others);
        // The terminal gets every notice taken, also those that the label drops again below.
        PrintToTerminal(stderr, line);
        lines.push_back(line);
    }
    while (lines.size() > WrongCodesShown)
        lines.removeFirst();
    wrongCodes_->setText(lines.join(QLatin1Char('\n')));
}

// Hands the session over to the caller and leaves session_ null, after which Poll does nothing.
// The panel was begun with a reference to the session, so it is stopped before the session leaves.
std::unique_ptr<net::TNetSession> TOnlineDialog::TakeSession()
{
    invitation_->Stop();
    return std::move(session_);
}

// Begins a session in one of three ways: hosting, joining by an invitation, or joining by address
// and code. What keeps it from beginning ends in Fail, which leaves the form open for another try;
// on success the form is locked and the timer carries the wait on through Poll.
void TOnlineDialog::Start()
{
    // Both the button and the StartAtOnce timer lead here, and a second call must not replace a
    // session under way.
    if (session_)
        return;
    net::TSessionSetup setup;
    setup.GameVersion = records::GameVersion().toStdString();
    setup.RulesChecksum = rules_;
    std::string error;
    TRelayChoice relayChoice;
    QString relayNote;
    // Read before a session is made, so that a relay choice that cannot be used stops the start
    // with nothing to undo.
    if (!ReadRelayChoice(request_, &relayChoice, &relayNote))
        return Fail(relayNote);
    if (host_->isChecked()) {
        // A valid code in the edit, filled in from the request or left there from joining, becomes
        // the host's. Anything else gives a new code and no error.
        if (const auto code = net::JoinCodeFromText(code_->text().toStdString()); code && !code_->text().isEmpty())
            hostCode_ = *code;
        else
            hostCode_ = net::NewJoinCode();
        setup.JoinCode = hostCode_;
        // The host chooses the seed, from the system's entropy like the code.
        setup.Seed = std::uint32_t(std::random_device{}());
        // A value of -1 asks for the automatic delay. The spin box's range keeps the rest between
        // 0 and net::MaxInputDelay, so the cast does not see a negative number.
        setup.InputDelay = delay_->value() < 0 ? net::AutoInputDelay : std::uint8_t(delay_->value());
        session_ = net::TNetSession::Host(std::uint16_t(port_->value()), setup, &error);
        if (session_) {
            shownCode_->setText(QString::fromStdString(net::ToString(hostCode_)));
            status_->setText(tr("Tell the other player this code. Waiting on port %1 for them to join...")
                                 .arg(session_->Port()));
            // Having no relay does not stop the host: the session waits without one. The panel is
            // begun after this, so that it gets whatever MakeRelay put into relayNote.
            if (auto relay = MakeRelay(relayChoice, &relayNote)) {
                // Has to come before the move, which leaves this pointer empty.
                relay->Welcome();
                session_->AdoptRelay(std::move(relay));
            }
            invitation_->Begin(*session_, hostCode_, stunServer_, relayNote);
        }
    } else if (net::LooksLikeInvitation(address_->text().toStdString())) {
        QString why;
        const auto invitation = TInvitationPanel::Read(address_->text(), &why);
        if (!invitation)
            return Fail(why);
        // The invitation's code is the code.
        code_->setText(QString::fromStdString(net::ToString(invitation->Code)));
        setup.JoinCode = invitation->Code;
        auto endpoints = invitation->Endpoints;
        // The host's relayed address is reached through an allocation of
        // our own on the same relay: ENet tries it at the relay's stand-in.
        std::unique_ptr<net::turn::TRelayOverENet> relay;
        // Going through the relay takes one named in the invitation and one set here. With the
        // host's alone, joining goes on by the other endpoints and the note tells the player what
        // is lacking.
        if (invitation->Relay && relayChoice.IsSet())
            relay = MakeRelay(relayChoice, &relayNote);
        else if (invitation->Relay)
            relayNote = tr("The host offers a relay, but none is set here: name the same TURN server "
                           "(Relay...) to go through it where nothing else gets through.");
        if (relay)
            endpoints.push_back(relay->StandIn());
        session_ = net::TNetSession::Join(endpoints, setup, &error);
        if (session_) {
            if (relay) {
                relay->Reach(*invitation->Relay);
                session_->AdoptRelay(std::move(relay));
            }
            status_->setText(tr("Joining the game of the invitation..."));
            invitation_->BeginAnswer(*session_, invitation->Code, stunServer_, relayNote);
        }
    } else {
        QString address;
        std::uint16_t port = 0;
        if (!ParseHostAndPort(address_->text(), &address, &port))
            return Fail(tr("The host's address should be a name or an address, perhaps with :port."));
        const char* why = nullptr;
        const auto code = net::JoinCodeFromText(code_->text().toStdString(), &why);
        // The reason is an untranslated text, looked up here among the session's translations.
        if (!code)
            return Fail(QCoreApplication::translate("TNetSession", why));
        setup.JoinCode = *code;
        session_ = net::TNetSession::Join(address.toStdString(), port, setup, &error);
        if (session_) {
            joinAddress_ = address;
            joinPort_ = port;
            status_->setText(tr("Joining %1, port %2...").arg(address).arg(port));
        }
    }
    // Shared by the three ways above: a session_ still null here means that the attempt itself
    // failed, with the reason in error.
    if (!session_)
        return Fail(QCoreApplication::translate("TNetSession", error.c_str()));
    {
        // Stored only once a session has begun, so that an entry which failed at once is not
        // remembered. A host stores its port and a guest its address; the other value stays as it
        // was last stored.
        const auto settings = OpenAppSettings();
        settings->setValue(KeyHost, host_->isChecked());
        settings->setValue(KeyDelay, delay_->value());
        if (host_->isChecked())
            settings->setValue(KeyPort, port_->value());
        else
            settings->setValue(KeyAddress, address_->text());
    }
    // Locks the choices the session was made from, while Cancel stays open to end the wait. This
    // is done here because the follow handler runs only when a radio button is toggled.
    start_->setEnabled(false);
    host_->setEnabled(false);
    join_->setEnabled(false);
    port_->setEnabled(false);
    delay_->setEnabled(false);
    address_->setEnabled(false);
    code_->setEnabled(false);
    FollowHelp();
    poll_.start(PollMs);
}

// Shows the general help except while the invitation panel gives its own advice about servers.
// Called wherever the panel's state may have changed: after a start, on each poll and after a
// failure.
void TOnlineDialog::FollowHelp()
{
    const bool hide = invitation_->AdvisesServers();
    // Asks for the label's own hidden flag, because isVisible is also false while the dialog is
    // not shown yet. Returning here spares a new layout on each poll when nothing has changed.
    if (help_->isHidden() == hide)
        return;
    help_->setHidden(hide);
    // As the invitation's notes do: the wrapped lines left keep their room.
    if (isVisible()) {
        // Drops the layout's cached sizes before adjustSize asks for them.
        layout()->invalidate();
        adjustSize();
    }
}

// Runs every PollMs while the dialog waits. It services the session first and then acts on the
// state that this left, so the waiting session moves on only as long as the timer runs.
void TOnlineDialog::Poll()
{
    if (!session_)
        return;
    session_->Service();
    invitation_->Service();
    FollowHelp();
    switch (session_->State()) {
    // The timer is stopped first, so that the dialog no longer services a session the game is
    // about to use. The session itself stays in session_ for TakeSession.
    case net::TNetSession::TState::Playing:
        poll_.stop();
        accept();
        break;
    // An ending reached before the dialog has seen the game play is a failed start. The text is
    // built before Fail is entered, which destroys the session it is read from.
    case net::TNetSession::TState::Ended:
    case net::TNetSession::TState::AfterGame:
        Fail(OnlineEndText(session_->Ending()));
        break;
    case net::TNetSession::TState::Connecting:
        if (session_->IsHost())
            TellWrongCodes();
        // Nothing answering is said within a try's while, and the tries
        // are counted until the player cancels.
        // (An invitation's join says what it says: it tries several.)
        if (!session_->IsHost() && session_->Attempts() > 1 && joinPort_ != 0)
            status_->setText((session_->Answered() ? tr("Joining %1, port %2 (try %3)...")
                                                   : tr("Nothing answers at %1, port %2 yet. Trying again (try %3)..."))
                                 .arg(joinAddress_)
                                 .arg(joinPort_)
                                 .arg(session_->Attempts()));
        break;
    }
}

// Puts the form back as it was before Start and says why. It also works with no session, since
// Start calls it before one is made, and it leaves the typed address and code for the player to
// correct.
void TOnlineDialog::Fail(const QString& Why)
{
    poll_.stop();
    // Comes before session_.reset(), because the panel may have been begun with a reference to
    // that session.
    invitation_->Stop();
    invitation_->hide();
    session_.reset();
    shownCode_->clear();
    wrongCodes_->clear();
    status_->setText(Why);
    start_->setEnabled(true);
    host_->setEnabled(true);
    join_->setEnabled(true);
    // The same rule as the constructor's follow handler, with the session gone: only the fields of
    // the side chosen are opened again.
    port_->setEnabled(host_->isChecked());
    delay_->setEnabled(host_->isChecked());
    address_->setEnabled(join_->isChecked());
    code_->setEnabled(join_->isChecked());
    FollowHelp();
}
