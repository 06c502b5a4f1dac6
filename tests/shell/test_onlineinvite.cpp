// SPDX-License-Identifier: MIT
// The invitation in the "Play online" dialog, on one machine's loopback: the
// host names a STUN server in our settings, and its invitation puts first
// what that server saw; a pasted invitation that is not one is told so; the
// host's own, pasted where the address goes, joins with no code typed.
#include "net/intercept.h"
#include "platform/appsettings.h"
#include "shell/onlinedialog.h"
#include "shell/relaysettings.h"
#include "shell/onlineinvite.h"
#include "tests/shell/onlinerequests.h"
#include "tests/net/stunserver.h"
#include "tests/support/freeport.h"

#include <enet/enet.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The test's STUN server answers while the dialogs wait.
bool Until(const std::function<bool()>& done, net::stun::TTestStunServer& server, int ms = 20000)
{
    return ::Until(done, ms, [&] { server.Answer(); });
}

TEST(OnlineInvitation, CarriesWhatTheStunServerSawAndJoinsWhenPasted)
{
    QTemporaryDir dir;
    SetAppSettingsFileName(dir.filePath(QStringLiteral("zarnok.ini")));
    net::stun::TTestStunServer server;
    // The machine's own router is nobody's business here.
    OpenAppSettings()->setValue(QStringLiteral("Online/PortMapping"), false);
    OpenAppSettings()->setValue(QStringLiteral("Online/StunServer"),
                                QStringLiteral("127.0.0.1:%1").arg(server.Endpoint().Port));

    TOnlineDialog host(Hosting(FreeUdpPort(), QStringLiteral("K7MQX2")), 42);
    host.open();
    // The loopback stands for the internet here: the server sees the host's
    // game socket at 127.0.0.1 and its port.
    QString invitation;
    ASSERT_TRUE(Until([&] {
        invitation = host.ShownInvitation();
        return invitation.startsWith(QStringLiteral("zarnok:K7MQX2@127.0.0.1:"));
    }, server)) << invitation.toStdString();
    EXPECT_GE(server.Requests(), 1);

    struct {
        const char* pasted;
        const char* says;
    } const refused[] = {
        {"zarnok:K7MQX2@game.example.org:27960", "not a.b.c.d:port"},
        {"zarnok:K7MQ@127.0.0.1:27960", "six letters and digits"},
    };
    for (const auto& c : refused) {
        TOnlineDialog joiner(Joining(QString::fromLatin1(c.pasted)), 42);
        joiner.open();
        EXPECT_TRUE(Until([&] { return joiner.Status().contains(QString::fromLatin1(c.says)); }, server))
            << c.says << ": " << joiner.Status().toStdString();
        EXPECT_FALSE(joiner.TakeSession());
    }

    TOnlineDialog joiner(Joining(QStringLiteral("  ") + invitation), 42);
    joiner.open();
    ASSERT_TRUE(Until([&] { return host.result() == QDialog::Accepted && joiner.result() == QDialog::Accepted; },
                      server))
        << joiner.Status().toStdString();
    const auto hostSession = host.TakeSession();
    const auto joinSession = joiner.TakeSession();
    ASSERT_TRUE(hostSession && joinSession);
    EXPECT_EQ(joinSession->Seed(), hostSession->Seed());
    // Nothing of the STUN question is left on the session's socket.
    EXPECT_EQ(net::InterceptTakers(hostSession->Socket()), 0u);
}

} // namespace

namespace {

// The host takes only an answer to its own invitation, and then sends from
// its game's port to the endpoints the answer names.
TEST(OnlineInvitation, TheHostPunchesOnlyTowardsAnAnswerToItsOwnCode)
{
    QTemporaryDir dir;
    SetAppSettingsFileName(dir.filePath(QStringLiteral("zarnok.ini")));
    net::stun::TTestStunServer joinerSocket;  // stands for the joiner's router
    net::stun::TTestStunServer unused;
    OpenAppSettings()->setValue(QStringLiteral("Online/PortMapping"), false);

    TOnlineDialog host(Hosting(FreeUdpPort(), QStringLiteral("K7MQX2")), 42);
    host.open();
    auto* answer = host.findChild<QLineEdit*>(QStringLiteral("txtAnswer"));
    auto* note = host.findChild<QLabel*>(QStringLiteral("lblInvitationNote"));
    ASSERT_TRUE(answer && note);
    ASSERT_TRUE(Until([&] { return !host.ShownCode().isEmpty(); }, unused));

    const QString to = QStringLiteral("127.0.0.1:%1").arg(joinerSocket.Endpoint().Port);
    struct {
        QString pasted;
        const char* says;
    } const cases[] = {
        {QStringLiteral("zarnok:K7MQX2@host.example.org:1"), "not a.b.c.d:port"},
        {QStringLiteral("zarnok:AAAAAA@") + to, "another game's invitation"},
        {QStringLiteral(" zarnok:k7mqx2@") + to, "Opening the way"},
    };
    for (const auto& c : cases) {
        answer->setText(c.pasted);
        EXPECT_TRUE(note->text().contains(QString::fromLatin1(c.says))) << c.says << ": " << note->text().toStdString();
    }
    // The punch arrives as a STUN indication (which nobody answers): the
    // test server counts only requests, so look for the datagram itself.
    EXPECT_TRUE(Until([&] { return joinerSocket.Indications() > 0; }, joinerSocket));
    // From the port the host's game waits on (the status names it).
    const auto port = QRegularExpression(QStringLiteral("port (\\d+)")).match(host.Status()).captured(1);
    EXPECT_EQ(QString::number(joinerSocket.LastSenderPort()), port) << host.Status().toStdString();
}

} // namespace

namespace {

// The relay's password: kept in a settings file only its owner reads, whoever
// writes the file after; never put back into a field; a password file on
// the command line wins over the settings, and one that cannot be read
// stops the start with a reason.
TEST(OnlineRelay, ThePasswordStaysSecret)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("zarnok.ini"));
    SetAppSettingsFileName(ini);
    ASSERT_TRUE(SaveAppSetting(QStringLiteral("Online/Port"), 4000));
    QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    const auto OwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;

    ASSERT_TRUE(SaveRelayChoice({QStringLiteral("192.0.2.9:3478"), QStringLiteral("friend"), QStringLiteral("s3cret")}, nullptr));
    EXPECT_EQ(QFile::permissions(ini) & ~OwnerOnly, 0) << "readable by others after the password went in";
    ASSERT_TRUE(SaveAppSetting(QStringLiteral("Online/Port"), 4001));
    EXPECT_EQ(QFile::permissions(ini) & ~OwnerOnly, 0) << "readable by others after another setting was written";
    // An empty password keeps the one there.
    ASSERT_TRUE(SaveRelayChoice({QStringLiteral("192.0.2.9:3478"), QStringLiteral("friend2"), QString()}, nullptr));

    TRelayChoice choice;
    ASSERT_TRUE(ReadRelayChoice(TOnlineRequest{}, &choice, nullptr));
    EXPECT_EQ(choice.Server, QStringLiteral("192.0.2.9:3478"));
    EXPECT_EQ(choice.User, QStringLiteral("friend2"));
    EXPECT_EQ(choice.Password, QStringLiteral("s3cret"));

    TRelayDialog box;
    auto* password = box.findChild<QLineEdit*>(QStringLiteral("txtTurnPassword"));
    ASSERT_TRUE(password);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(password->text().isEmpty());
    for (auto* field : box.findChildren<QLineEdit*>())
        EXPECT_FALSE(field->text().contains(QStringLiteral("s3cret")));

    QFile file(dir.filePath(QStringLiteral("pw")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("from-file\nnot this\n");
    file.close();
    TOnlineRequest request;
    request.TurnServer = QStringLiteral("198.51.100.1");
    request.TurnUser = QStringLiteral("other");
    request.TurnPasswordFile = file.fileName();
    ASSERT_TRUE(ReadRelayChoice(request, &choice, nullptr));
    EXPECT_EQ(choice.Server, QStringLiteral("198.51.100.1"));
    EXPECT_EQ(choice.User, QStringLiteral("other"));
    EXPECT_EQ(choice.Password, QStringLiteral("from-file"));
    request.TurnPasswordFile = dir.filePath(QStringLiteral("missing"));
    QString why;
    EXPECT_FALSE(ReadRelayChoice(request, &choice, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("password file"))) << why.toStdString();
}

// Told not to (the setting, or --no-port-mapping for the run whatever the
// setting says), the host asks no router and says so; the invitation still
// holds the machine's own addresses.
TEST(OnlineInvitation, NoRouterIsAskedWhenPortMappingIsOff)
{
    QTemporaryDir dir;
    SetAppSettingsFileName(dir.filePath(QStringLiteral("zarnok.ini")));
    net::stun::TTestStunServer unused;
    for (const bool commandLine : {false, true}) {
        OpenAppSettings()->setValue(QStringLiteral("Online/PortMapping"), commandLine);
        if (commandLine)
            TInvitationPanel::TurnOffPortMapping();
        TOnlineDialog host(Hosting(FreeUdpPort()), 42);
        host.open();
        auto* router = host.findChild<QLabel*>(QStringLiteral("lblRouterNote"));
        ASSERT_TRUE(router);
        ASSERT_TRUE(Until([&] { return !host.ShownCode().isEmpty(); }, unused));
        EXPECT_TRUE(router->text().contains(QStringLiteral("not asked"))) << router->text().toStdString();
        EXPECT_FALSE(host.ShownInvitation().isEmpty());
    }
}

} // namespace

namespace {

// How many of the dialog's labels in view tell of the ways in from
// another network.
int WaysInTold(const QWidget& dialog)
{
    int told = 0;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        told += label->isVisibleTo(&dialog) && label->text().contains(QStringLiteral("from another network"), Qt::CaseInsensitive);
    return told;
}

// With no server at all, the host is told what each would do, once; a
// joiner given a host's relay without one of its own is told to name it.
TEST(OnlineRelay, WithoutServersThePlayersAreToldWhatIsNeeded)
{
    QTemporaryDir dir;
    SetAppSettingsFileName(dir.filePath(QStringLiteral("zarnok.ini")));
    OpenAppSettings()->setValue(QStringLiteral("Online/PortMapping"), false);
    net::stun::TTestStunServer unused;

    TOnlineDialog host(Hosting(FreeUdpPort()), 42);
    host.open();
    auto* note = host.findChild<QLabel*>(QStringLiteral("lblInvitationNote"));
    ASSERT_TRUE(note);
    ASSERT_TRUE(Until([&] { return !host.ShownInvitation().isEmpty(); }, unused));
    for (const char* named : {"STUN server", "TURN server", "StunServer", "TurnServer", "--turn-password-file"})
        EXPECT_TRUE(note->text().contains(QLatin1String(named))) << named << " in " << note->text().toStdString();
    EXPECT_FALSE(host.ShownInvitation().contains(QStringLiteral(";relay=")));
    EXPECT_EQ(WaysInTold(host), 1);

    TOnlineDialog joiner(Joining(QStringLiteral("zarnok:K7MQX2@192.0.2.1:9;relay=192.0.2.2:49152")), 42);
    joiner.open();
    auto* relayNote = joiner.findChild<QLabel*>(QStringLiteral("lblRelayNote"));
    ASSERT_TRUE(relayNote);
    ASSERT_TRUE(Until([&] { return !relayNote->text().isEmpty(); }, unused));
    EXPECT_TRUE(relayNote->text().contains(QStringLiteral("none is set here"))) << relayNote->text().toStdString();
    EXPECT_EQ(WaysInTold(joiner), 1);
}

} // namespace
