// SPDX-License-Identifier: MIT
#include "shell/relaysettings.h"

#include "net/turn.h"
#include "platform/appsettings.h"
#include "shell/commandline.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

namespace {
// Keeps the TURN relay's server, user and password in the settings file and turns them into a
// relay for a session. The dialog writes them through SaveRelayChoice; ReadRelayChoice merges them
// with the command line's values, and MakeRelay resolves the server and builds the relay from the
// result. Reading and saving both go through KeepSettingsPrivate, which takes other accounts'
// access away from a file that holds a password. Failures come back as a translated sentence in
// *Why.
const QString KeyServer = QStringLiteral("Online/TurnServer");
const QString KeyUser = QStringLiteral("Online/TurnUser");
const QString KeyPassword = QStringLiteral("Online/TurnPassword");

// The English error text is itself the lookup key, so a text without a translation comes back
// unchanged.
QString TurnText(const std::string& Text) { return QCoreApplication::translate("TTurn", Text.c_str()); }

bool MakePrivate(const QString& File)
{
    return !QFile::exists(File) || QFile::setPermissions(File, QFile::ReadOwner | QFile::WriteOwner);
}
} // namespace

void KeepSettingsPrivate()
{
    const QString file = AppSettingsFileName();
    // Any permission bit outside the mask triggers the change: mode 644 leaves the group and other
    // read bits, so it is narrowed, while 600 leaves nothing. The User bits are in the mask
    // because Qt reports the current user's access beside the owner's; without them a 600 file
    // would be changed again at every call.
    if (QFile::exists(file) && !OpenAppSettings()->value(KeyPassword).toString().isEmpty() &&
        (QFile::permissions(file) & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser)))
        MakePrivate(file);
}

bool ReadRelayChoice(const TOnlineRequest& Request, TRelayChoice* Choice, QString* Why)
{
    KeepSettingsPrivate();
    const auto settings = OpenAppSettings();
    // Each field is chosen by itself: a request that names only a server still takes the stored
    // user and password.
    Choice->Server = Request.TurnServer.isEmpty() ? settings->value(KeyServer).toString().trimmed() : Request.TurnServer;
    Choice->User = Request.TurnUser.isEmpty() ? settings->value(KeyUser).toString() : Request.TurnUser;
    Choice->Password = settings->value(KeyPassword).toString();
    if (!Request.TurnPasswordFile.isEmpty()) {
        std::string error;
        const auto password = net::turn::ReadPasswordFile(QFile::encodeName(Request.TurnPasswordFile).toStdString(), &error);
        if (!password) {
            if (Why)
                *Why = TurnText(error);
            // Choice already holds the server, the user and the stored password here, so a caller
            // must not use it after false.
            return false;
        }
        Choice->Password = QString::fromStdString(*password);
    }
    return true;
}

bool SaveRelayChoice(const TRelayChoice& Choice, QString* Why)
{
    const QString file = AppSettingsFileName();
    // Owner-only before the password is in it, so that it never lies
    // readable by others even for a moment; the settings keep the mode.
    if (!Choice.Password.isEmpty() && !MakePrivate(file)) {
        if (Why)
            *Why = QCoreApplication::translate("TRelayDialog", "The settings file could not be made private, so the password was not kept.");
        return false;
    }
    // The && stops at the first failed write, and the password is tried only after both others are
    // kept. Values written before a failure stay in the file.
    bool kept = SaveAppSetting(KeyServer, Choice.Server.trimmed()) && SaveAppSetting(KeyUser, Choice.User);
    if (kept && !Choice.Password.isEmpty()) {
        kept = SaveAppSetting(KeyPassword, Choice.Password);
        KeepSettingsPrivate();
    }
    if (!kept && Why)
        *Why = QCoreApplication::translate("TRelayDialog", "The settings file did not take the relay.");
    return kept;
}

std::unique_ptr<net::turn::TRelayOverENet> MakeRelay(const TRelayChoice& Choice, QString* Why)
{
    // Cleared first, so that a null result with an empty *Why can only mean that no relay is set.
    if (Why)
        Why->clear();
    if (!Choice.IsSet())
        return nullptr;
    const auto fail = [&](const QString& Text) -> std::unique_ptr<net::turn::TRelayOverENet> {
        if (Why)
            *Why = QCoreApplication::translate("TRelayDialog", "The relay %1 cannot be used: %2").arg(Choice.Server, Text);
        return nullptr;
    };
    // Checked before the server is resolved, so an incomplete choice is refused without a lookup.
    if (Choice.User.isEmpty() || Choice.Password.isEmpty())
        return fail(QCoreApplication::translate("TRelayDialog", "it needs a user name and a password."));
    std::string error;
    const auto server = net::turn::ResolveServer(Choice.Server.toStdString(), &error);
    // Texts from resolving are translated in the TStun context, those from making the relay in
    // TTurn.
    if (!server)
        return fail(QCoreApplication::translate("TStun", error.c_str()));
    auto relay = net::turn::TRelayOverENet::Make(*server, {Choice.User.toStdString(), Choice.Password.toStdString()}, &error);
    if (!relay)
        return fail(TurnText(error));
    return relay;
}

TRelayDialog::TRelayDialog(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("dlgRelay"));
    setWindowTitle(tr("Relay (TURN server)"));
    auto* layout = new QVBoxLayout(this);
    auto* about = new QLabel(tr("Where no router lets the two games through, a TURN server relays them. Both "
                                "players name the same one; whoever runs it gives the user name and password."),
                             this);
    about->setWordWrap(true);
    layout->addWidget(about);
    const auto settings = OpenAppSettings();
    server_ = new QLineEdit(settings->value(KeyServer).toString(), this);
    server_->setObjectName(QStringLiteral("txtTurnServer"));
    server_->setPlaceholderText(tr("turn.example.org:3478 (none: no relay)"));
    server_->setMaxLength(260);
    user_ = new QLineEdit(settings->value(KeyUser).toString(), this);
    user_->setObjectName(QStringLiteral("txtTurnUser"));
    user_->setMaxLength(512);
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("txtTurnPassword"));
    // Never shown, nor put back into the field: an empty field keeps it.
    password_->setEchoMode(QLineEdit::Password);
    password_->setMaxLength(512);
    password_->setPlaceholderText(settings->value(KeyPassword).toString().isEmpty() ? QString()
                                                                                     : tr("(kept: type to change)"));
    auto* form = new QFormLayout;
    form->addRow(tr("&Server:"), server_);
    form->addRow(tr("&User name:"), user_);
    form->addRow(tr("&Password:"), password_);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    // The box closes only when Save succeeds; otherwise it stays open with what was typed.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (Save())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool TRelayDialog::Save()
{
    QString why;
    // A blank server skips the check and is saved as empty, which turns the relay off. Otherwise
    // only the form is checked: host and port are dropped, and the text itself is stored.
    if (!server_->text().trimmed().isEmpty()) {
        QString host;
        std::uint16_t port = 0;
        if (!ParseHostAndPort(server_->text().trimmed(), &host, &port))
            why = tr("The server should be a name or an address, perhaps with :port.");
    }
    // A malformed server leaves why filled, so nothing is written and that sentence is shown; a
    // failed save fills why itself.
    if (why.isEmpty() && SaveRelayChoice({server_->text(), user_->text(), password_->text()}, &why)) {
        password_->clear();
        return true;
    }
    QMessageBox::warning(this, windowTitle(), why);
    return false;
}
