#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

// Loads the translation of the program's messages for the user's language
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, as Qt reads them), and Qt's own for
// the texts it supplies (option errors, dialog buttons). English, the
// language the program is written in, gets only its plural forms.
void InstallTranslations(QCoreApplication &application);

// Whether the user's language asks for a translation: false for English and
// for the C locale, where the messages stand as written and nothing need be
// looked for.
bool TranslationWanted();

// A number in a message as the user's locale writes it: "1,408" in English,
// "1.408" in Brazilian Portuguese, and plain "1408" in the C locale, the one
// scripts run under.
QString LocaleNumber(qint64 number);

// The same, with digits grouped in the C locale too ("1,408"): for the
// window, which people read and scripts never do.
QString GroupedNumber(qint64 number);

// A list in the user's words: "a, b or c", "a and b"; one item alone, or
// nothing for none. For the lists the program makes from its tables.
QString OrList(const QStringList &items);
QString AndList(const QStringList &items);

// The help's placeholders, the words in capitals that stand for what the
// user types (OPTIONS, DIR, FILE, TITLE, ...), in the user's words: a
// translation may name them in its own language, while commands and options
// keep their names. A word that is not one of them comes back as it is.
QString Placeholder(QStringView word);

// text with each whole word that is a placeholder in the user's words, as a
// usage line needs: "[OPTIONS] export DIR".
QString WithPlaceholders(const QString &text);
