// SPDX-License-Identifier: MIT
#include "shell/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// Loads Qt's own texts and the program's for the default locale, installing each only if its load
// succeeds; the program's go in last, so Qt searches them first.
void InstallTranslations()
{
    static QTranslator qt, ours;
    const QLocale locale;
    if (qt.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qt);
    if (ours.load(locale, QStringLiteral("zarnok"), QStringLiteral("_"), QStringLiteral(":/i18n")))
        QCoreApplication::installTranslator(&ours);
}
