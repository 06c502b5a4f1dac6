// SPDX-License-Identifier: MIT
// The application's standard exception handler: where an event handler's
// exception goes when the code that raised the event has no better place for
// it. By default it shows the message in a message box, captioned with the
// application's name; the program may install its own handler, and tests do.
//
// The handler is a process-wide setting of the user-interface thread.
#pragma once

#include <QString>

#include <exception>
#include <functional>

class QObject;

using TExceptionHandler = std::function<void(QObject* Sender, std::exception_ptr Error)>;

// Reports Error through the current handler. Call it from a catch block with
// std::current_exception(). The handler's own exceptions are swallowed, so a
// report never takes the program down.
void HandleApplicationException(QObject* Sender, std::exception_ptr Error);

// Installs Handler (an empty one restores the message box) and returns the one
// that was in place.
TExceptionHandler SetApplicationExceptionHandler(TExceptionHandler Handler);

// The text a player is shown for Error: an Exception's message as it stands,
// what() of any other standard exception.
QString ExceptionMessage(std::exception_ptr Error);
