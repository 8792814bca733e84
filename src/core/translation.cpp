#include "core/translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <algorithm>

using namespace Qt::StringLiterals;

QString LocaleNumber(qint64 number)
{
    // Qt groups digits in C too; POSIX's C locale has no thousands
    // separator, and that is what a script running under it expects.
    const QLocale locale;
    return locale.language() == QLocale::C ? QString::number(number) : locale.toString(number);
}

QString GroupedNumber(qint64 number)
{
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return locale.toString(number);
}

namespace {

// The last two items joined by lastTwo ("%1 or %2"), the others by commas.
QString Listed(const QStringList &items, const QString &lastTwo)
{
    QString list = items.value(0);
    for (qsizetype i = 1; i < items.size(); ++i)
        list = (i + 1 < items.size() ? u"%1, %2"_s : lastTwo).arg(list, items[i]);
    return list;
}

// Every placeholder, so that the translations list each once.
constexpr const char *Placeholders[] = {
    QT_TRANSLATE_NOOP("Placeholder", "OPTIONS"),   QT_TRANSLATE_NOOP("Placeholder", "COMMAND"),
    QT_TRANSLATE_NOOP("Placeholder", "ARGUMENTS"), QT_TRANSLATE_NOOP("Placeholder", "TITLE"),
    QT_TRANSLATE_NOOP("Placeholder", "SQLKEY"),    QT_TRANSLATE_NOOP("Placeholder", "BASENAME"),
    QT_TRANSLATE_NOOP("Placeholder", "DIR"),       QT_TRANSLATE_NOOP("Placeholder", "FILE"),
    QT_TRANSLATE_NOOP("Placeholder", "KEY"),       QT_TRANSLATE_NOOP("Placeholder", "VALUE"),
    QT_TRANSLATE_NOOP("Placeholder", "BATCH"),     QT_TRANSLATE_NOOP("Placeholder", "URL"),
    QT_TRANSLATE_NOOP("Placeholder", "N"),
};

} // namespace

QString Placeholder(QStringView word)
{
    for (const char *placeholder : Placeholders) {
        if (word == QLatin1StringView(placeholder))
            return QCoreApplication::translate("Placeholder", placeholder);
    }
    return word.toString();
}

QString WithPlaceholders(const QString &text)
{
    // Whole words of capital letters; "--dry-run", "export" and "Button1"
    // are none.
    QString result;
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype end = i;
        while (end < text.size() && text[end].isLetterOrNumber())
            ++end;
        if (end == i) {
            result += text[i++];
            continue;
        }
        const QStringView word = QStringView(text).sliced(i, end - i);
        const bool capitals = std::all_of(word.begin(), word.end(), [](QChar c) { return c >= u'A' && c <= u'Z'; });
        result += capitals ? Placeholder(word) : word.toString();
        i = end;
    }
    return result;
}

QString OrList(const QStringList &items)
{
    return Listed(items, QCoreApplication::translate("Lists", "%1 or %2"));
}

QString AndList(const QStringList &items)
{
    return Listed(items, QCoreApplication::translate("Lists", "%1 and %2"));
}

bool TranslationWanted()
{
    const QLocale locale;
    const QString first = locale.uiLanguages().value(0);
    return locale.language() != QLocale::C && locale.language() != QLocale::English && !first.startsWith(u"en"_s);
}

void InstallTranslations(QCoreApplication &application)
{
    // Owned by the application, so they live exactly as long as it does.
    auto *own = new QTranslator(&application);
    if (!TranslationWanted()) {
        // English: the plural forms of the messages that count, and nothing else.
        if (own->load(u":/i18n/landing-pages_en.qm"_s))
            QCoreApplication::installTranslator(own);
        return;
    }
    const QLocale locale;
    if (own->load(locale, u"landing-pages"_s, u"_"_s, u":/i18n"_s))
        QCoreApplication::installTranslator(own);
    auto *qt = new QTranslator(&application);
    if (qt->load(locale, u"qtbase"_s, u"_"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
}
