// SPDX-License-Identifier: MIT
#include "platform/sysutils.h"

// message_ is declared before utf8_ and so is set first; utf8_ has to be converted from message_,
// since the parameter has already been moved from.
Exception::Exception(QString message)
    : message_(std::move(message)), utf8_(message_.toStdString())
{
}

QString IntToStr(long long value) { return QString::number(value); }

bool TryStrToInt(const QString& text, std::int32_t& value)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == n)
        return false;
    // Accumulate as a negative number so that -2147483648 fits.
    long long acc = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        acc = acc * 10 + (c - u'0');
        // The sign is not applied yet, so one more than the positive maximum passes here. Testing
        // after each digit also keeps acc from overflowing, however long the text is.
        if (acc > 2147483648LL)
            return false;
    }
    if (negative)
        acc = -acc;
    // "2147483648" gets this far and is refused, while "-2147483648" is negative by now and
    // passes.
    if (acc > 2147483647LL)
        return false;
    // Written only on success: after a false return the caller's value is unchanged.
    value = std::int32_t(acc);
    return true;
}

std::int32_t StrToInt(const QString& text)
{
    std::int32_t value = 0;
    if (!TryStrToInt(text, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}
