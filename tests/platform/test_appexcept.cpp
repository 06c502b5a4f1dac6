// SPDX-License-Identifier: MIT
// The application's standard exception handler: the message box it shows by
// default, and a handler installed in its place.
#include "platform/appexcept.h"
#include "platform/sysutils.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <stdexcept>

namespace {

// Checks what HandleApplicationException does with an exception_ptr, first through the default
// message box and then through an installed handler. Raised() really throws its argument and
// catches it, so the pointer holds the concrete type passed in. The installed handler outlives a
// single call, so the test that sets one must put the previous one back.
std::exception_ptr Raised(auto error)
{
    try {
        throw error;
    } catch (...) {
        return std::current_exception();
    }
}

TEST(ApplicationExceptionHandler, ShowsTheMessageInABoxByDefault)
{
    QString shown;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Answers the box as soon as the nested loop of exec() runs.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            icon = box->icon();
            // Closes the box; exec() would otherwise keep waiting for a user.
            box->accept();
        }
    });
    HandleApplicationException(nullptr, Raised(EOutOfResources(QStringLiteral("No Chronomers available."))));
    EXPECT_EQ(shown, QStringLiteral("No Chronomers available."));
    EXPECT_EQ(icon, QMessageBox::Critical);
}

TEST(ApplicationExceptionHandler, AnInstalledHandlerGetsTheSenderAndTheError)
{
    QObject sender;
    std::vector<QString> seen;
    const TExceptionHandler previous = SetApplicationExceptionHandler([&](QObject* s, std::exception_ptr e) {
        EXPECT_EQ(s, &sender);
        seen.push_back(ExceptionMessage(e));
        // Thrown after the message is recorded; if it escaped, the later calls would not be
        // reached.
        throw std::runtime_error("a handler's own failure is swallowed");
    });
    HandleApplicationException(&sender, Raised(EConvertError(QStringLiteral("'7x' is not a valid integer value"))));
    HandleApplicationException(&sender, Raised(std::runtime_error("plain")));
    // An int is no std::exception and has no text, hence "Unknown error." in the list.
    HandleApplicationException(&sender, Raised(42));
    // The lambda refers to locals of this test, so it must not stay installed after they are gone.
    SetApplicationExceptionHandler(previous);
    EXPECT_EQ(seen, (std::vector<QString>{"'7x' is not a valid integer value", "plain", "Unknown error."}));
}

} // namespace
