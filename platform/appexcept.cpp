// SPDX-License-Identifier: MIT
#include "platform/appexcept.h"

#include "platform/sysutils.h"

#include <QApplication>
#include <QMessageBox>

namespace {

void ShowException(QObject*, std::exception_ptr error)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), ExceptionMessage(error),
                    QMessageBox::Ok);
    // exec() runs an event loop of its own, so timers and other events go on being handled while
    // the box waits for its button.
    box.exec();
}

TExceptionHandler& CurrentHandler()
{
    // Built on first use, so it is ready even for a call made during static initialisation.
    static TExceptionHandler handler = ShowException;
    return handler;
}

} // namespace

QString ExceptionMessage(std::exception_ptr Error)
{
    try {
        // Rethrowing a null pointer is undefined behaviour, so a null Error skips the throw and
        // ends at the general text below.
        if (Error)
            std::rethrow_exception(Error);
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("Unknown error.");
}

void HandleApplicationException(QObject* Sender, std::exception_ptr Error)
{
    // A copy, so that a handler may replace itself while it runs.
    const TExceptionHandler handler = CurrentHandler();
    try {
        handler(Sender, Error);
    } catch (...) {
    }
}

TExceptionHandler SetApplicationExceptionHandler(TExceptionHandler Handler)
{
    // The move leaves the stored handler unspecified, so the next line has to assign it in either
    // case.
    TExceptionHandler previous = std::move(CurrentHandler());
    CurrentHandler() = Handler ? std::move(Handler) : TExceptionHandler(ShowException);
    return previous;
}
