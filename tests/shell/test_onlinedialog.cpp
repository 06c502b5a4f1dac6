// SPDX-License-Identifier: MIT
// The "Play online" dialog as two players use it on one machine's loopback:
// the host's dialog shows its code and waits; a joiner with a wrong code or
// an address that is not one is told so and may try again; the right code,
// typed loosely, lets both dialogs through with a session in play.
#include "platform/appsettings.h"
#include "shell/onlinedialog.h"
#include "tests/shell/onlinerequests.h"
#include "tests/support/freeport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(OnlineDialog, TheHostWaitsForTheRightCodeAndTheOthersAreTold)
{
    const std::uint16_t port = FreeUdpPort();
    // The machine's own router is nobody's business here.
    OpenAppSettings()->setValue(QStringLiteral("Online/PortMapping"), false);
    TOnlineDialog host(Hosting(port, QStringLiteral("K7MQX2")), 42);
    host.open();
    ASSERT_TRUE(Until([&] { return !host.ShownCode().isEmpty(); })) << host.Status().toStdString();
    EXPECT_EQ(host.ShownCode(), QStringLiteral("K7MQX2"));
    EXPECT_TRUE(host.Status().contains(QString::number(port)));
    const QString at = QStringLiteral("127.0.0.1:%1").arg(port);

    struct {
        TOnlineRequest request;
        std::uint32_t rules;
        const char* says;
    } const refused[] = {
        {Joining(at, QStringLiteral("AAAAAA")), 42, "did not accept the join code"},
        {Joining(at, QStringLiteral("K7MQX2")), 43, "other rules"},
        {Joining(at, QStringLiteral("K7MQ")), 42, "six letters and digits"},
        {Joining(at, QStringLiteral("BENCH1")), 42, "never 0, 1, I, L or O"},
        {Joining(QStringLiteral("a;b:%1").arg(port), QStringLiteral("K7MQX2")), 42, "should be a name or an address"},
    };
    for (const auto& c : refused) {
        TOnlineDialog joiner(c.request, c.rules);
        joiner.open();
        EXPECT_TRUE(Until([&] { return joiner.Status().contains(QString::fromLatin1(c.says)); }))
            << c.says << ": " << joiner.Status().toStdString();
        EXPECT_EQ(joiner.result(), QDialog::Rejected);
        EXPECT_FALSE(joiner.TakeSession());
    }
    EXPECT_EQ(host.result(), QDialog::Rejected) << "the host stopped waiting";
    // The host's player sees the wrong code, and where it came from.
    EXPECT_TRUE(Until([&] { return host.WrongCodes().contains(QStringLiteral("a wrong code from 127.0.0.1")); }))
        << host.WrongCodes().toStdString();

    TOnlineDialog joiner(Joining(at, QStringLiteral("k7m qx2")), 42);
    joiner.open();
    ASSERT_TRUE(Until([&] { return host.result() == QDialog::Accepted && joiner.result() == QDialog::Accepted; }))
        << joiner.Status().toStdString();
    const auto hostSession = host.TakeSession();
    const auto joinSession = joiner.TakeSession();
    ASSERT_TRUE(hostSession && joinSession);
    EXPECT_EQ(hostSession->State(), net::TNetSession::TState::Playing);
    EXPECT_EQ(joinSession->State(), net::TNetSession::TState::Playing);
    EXPECT_EQ(joinSession->Seed(), hostSession->Seed());
    EXPECT_EQ(joinSession->LocalPlayer(), 2);
    EXPECT_EQ(joinSession->InputDelay(), hostSession->InputDelay());

    // The last start is remembered for the next time.
    const TOnlineRequest remembered = RememberedOnlineRequest();
    EXPECT_FALSE(remembered.Host);
    EXPECT_EQ(remembered.Address, at);
    EXPECT_EQ(remembered.InputDelay, -1);
}

TEST(OnlineDialog, AJoinWhereNothingAnswersSaysSoAndKeepsTrying)
{
    TOnlineDialog joiner(Joining(QStringLiteral("127.0.0.1:%1").arg(FreeUdpPort()), QStringLiteral("K7MQX2")), 42);
    joiner.open();
    EXPECT_TRUE(Until([&] { return joiner.Status().contains(QStringLiteral("Nothing answers")); }, 20000))
        << joiner.Status().toStdString();
    EXPECT_TRUE(Until([&] { return joiner.Status().contains(QStringLiteral("try 3")); }, 20000))
        << joiner.Status().toStdString();
    EXPECT_EQ(joiner.result(), QDialog::Rejected);
}

// Enter starts the host; once it waits, Start is greyed out and Enter
// starts nothing else and opens no box, wherever the focus went from Start.
TEST(OnlineDialog, EnterWhileTheHostWaitsOpensNothing)
{
    OpenAppSettings()->setValue(QStringLiteral("Online/PortMapping"), false);
    TOnlineRequest hosting;
    hosting.Port = FreeUdpPort();
    TOnlineDialog host(hosting, 42);
    host.open();
    auto* start = host.findChild<QPushButton*>(QStringLiteral("btnStart"));
    ASSERT_TRUE(start);
    start->setFocus();
    const auto enter = [&] {
        QWidget* to = host.focusWidget() ? host.focusWidget() : &host;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(to, &press);
        QApplication::sendEvent(to, &release);
    };
    enter();
    ASSERT_TRUE(Until([&] { return !host.ShownCode().isEmpty(); })) << host.Status().toStdString();
    ASSERT_FALSE(start->isEnabled());

    // A box Enter opened would hold the key's event until it closes.
    QStringList opened;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != &host) {
            opened << modal->objectName();
            modal->close();
        }
    });
    closer.start(20);
    const QString status = host.Status();
    enter();
    QApplication::processEvents();
    EXPECT_TRUE(opened.isEmpty()) << opened.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(host.isVisible());
    EXPECT_EQ(host.result(), QDialog::Rejected);
    EXPECT_EQ(host.Status(), status);
}

} // namespace

namespace {

// In every language each field's hint is read whole: the French code hint
// was cut at the end of a field as wide as the English one.
TEST(OnlineDialog, EachFieldFitsItsHintInEveryLanguage)
{
    for (const QLocale::Language language : {QLocale::English, QLocale::German, QLocale::French}) {
        QTranslator translator;
        if (language != QLocale::English) {
            ASSERT_TRUE(translator.load(QLocale(language), QStringLiteral("zarnok"), QStringLiteral("_"),
                                        QStringLiteral(":/i18n")));
            QCoreApplication::installTranslator(&translator);
        }
        TOnlineRequest join;
        join.Host = false;
        TOnlineDialog dialog(join, 0);
        dialog.show();
        QCoreApplication::removeTranslator(&translator);
        for (const QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
            if (!edit->isVisible() || edit->placeholderText().isEmpty())
                continue;
            QStyleOptionFrame frame;
            frame.initFrom(edit);
            frame.rect = edit->rect();
            frame.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, edit);
            const QMargins margins = edit->textMargins();
            // Qt keeps two pixels either side of the text too.
            const int room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &frame, edit).width() -
                             margins.left() - margins.right() - 4;
            EXPECT_GE(room, edit->fontMetrics().horizontalAdvance(edit->placeholderText()))
                << QLocale::languageToString(language).toStdString() << ": "
                << edit->placeholderText().toStdString();
        }
    }
}

} // namespace
