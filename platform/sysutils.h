// SPDX-License-Identifier: MIT
// Errors and the number <-> text conversions every part uses.
//
// Every failure of the program is an exception derived from Exception that
// carries the message the player sees, word for word.
#pragma once

#include <QString>
#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(QString message);
    const QString& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

// Text that is not a whole number.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A system resource (a timer, a handle) ran out.
class EOutOfResources : public Exception {
public:
    using Exception::Exception;
};

// A file could not be opened, read or written; the message names the file.
class EFileError : public Exception {
public:
    using Exception::Exception;
};

QString IntToStr(long long value);

// An optionally signed decimal whole number in 32-bit range, leading blanks
// allowed, nothing after the digits. Anything else raises EConvertError
// "'<text>' is not a valid integer value".
std::int32_t StrToInt(const QString& text);

// The same test without the exception.
bool TryStrToInt(const QString& text, std::int32_t& value);
