#pragma once

class QCoreApplication;

// Loads the translation of the program's messages for the user's language
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, as Qt reads them), and Qt's own for
// the texts it supplies (option errors, dialog buttons). English, the
// language the program is written in, needs none.
void InstallTranslations(QCoreApplication &application);
