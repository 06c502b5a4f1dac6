// SPDX-License-Identifier: MIT
#include "shell/onlinerematch.h"

#include "shell/gamebox.h"
#include "shell/keyguard.h"
#include "shell/onlinedialog.h"
#include "shell/quitsignal.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {
// Runs the one or two boxes that may follow an online game while the session goes on being
// serviced. AskForAnotherGame puts the question, hands the answer to the session and, if that
// leaves it waiting, shows a second box that can be cancelled. ExecUntil runs either box and
// closes it once the session's state has made it pointless. That state, not a box's result,
// decides what is returned.
constexpr int ServiceMs = 10;

// A box that goes by itself once Gone() holds, answered or not.
int ExecUntil(QMessageBox& Box, net::TNetSession& Session, const std::function<bool()>& Gone)
{
    Box.setTextFormat(Qt::PlainText);
    LetReservedKeysThrough(&Box);
    QTimer watch;
    // Only tests Gone; the servicing that changes the state while the box is up comes from the
    // caller's TSessionService.
    watch.callOnTimeout(&Box, [&] {
        if (Gone())
            Box.done(QMessageBox::Abort);
    });
    watch.start(ServiceMs);
    // News already waiting is taken in before the box opens, so a question that is already settled
    // is never shown.
    Session.Service();
    if (Gone())
        return QMessageBox::Abort;
    return ExecGuarded(Box);
}
} // namespace

TSessionService::TSessionService(net::TNetSession& Session)
{
    // The session is held by reference and must outlive this object; the ticks stop when timer_
    // goes with it.
    timer_.callOnTimeout(this, [&Session] { Session.Service(); });
    timer_.start(ServiceMs);
}

bool AskForAnotherGame(QWidget* Parent, net::TNetSession& Session, std::uint32_t Seed, QString* Why)
{
    using S = net::TNetSession::TState;
    TSessionService service(Session);
    const auto ended = [&] { return Session.State() != S::AfterGame; };
    // Titled as the dialog the online game began in.
    const QString title = QCoreApplication::translate("TOnlineDialog", "Play online");
    QMessageBox question(QMessageBox::Question, title,
                         QCoreApplication::translate("TfrmMain", "Play again online?"),
                         QMessageBox::Yes | QMessageBox::No, Parent);
    question.setObjectName(QStringLiteral("boxPlayAgainOnline"));
    const int answer = ExecUntil(question, Session, ended);
    // Abort means the session left AfterGame while the box was up, so no answer is owed. A Yes
    // given as the program ends is sent as No.
    if (answer != QMessageBox::Abort)
        Session.AnswerRematch(answer == QMessageBox::Yes && !TerminationRequested(), Seed);
    if (Session.WaitingForRematch()) {
        QMessageBox wait(QMessageBox::Information, title,
                         QCoreApplication::translate("TfrmMain", "Waiting for the other player's answer..."),
                         QMessageBox::Cancel, Parent);
        wait.setObjectName(QStringLiteral("boxWaitForAnswer"));
        // Abort means the wait ended by itself; Cancel takes this player's Yes back.
        if (ExecUntil(wait, Session, [&] { return !Session.WaitingForRematch(); }) != QMessageBox::Abort ||
            TerminationRequested())
            Session.AnswerRematch(false);
    }
    if (Session.State() == S::Playing)
        return true;
    // This player's No needs no words; anything else is the other side's.
    const net::TEnd& end = Session.Ending();
    *Why = end.Kind == net::TSessionEnd::LeftHere ? QString() : OnlineEndText(end);
    return false;
}
