// SPDX-License-Identifier: MIT
// The program speaks the language of the desktop (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG, as Qt reads them) where it has a translation: German
// and French; English otherwise, the texts as they were designed. Qt's own
// texts (the buttons of a box, the command line parser's messages) come from
// Qt's translations where they are installed.
//
// Ownership: the translators live as long as the program.
#pragma once

// Once, after the QApplication is made.
void InstallTranslations();
