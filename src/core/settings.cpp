// The settings file is read by a small reader of its own rather than by
// QSettings: QSettings's INI dialect changes values on the way in (";" starts
// a comment, "\" escapes, "," makes a list, quotes are removed) and ignores
// what it does not understand, so a misspelt key silently falls back to the
// built-in value. People write this file by hand, so it is read the way they
// write it: "[General]", then "Key=value" lines, the value taken literally,
// and every mistake refused with the file and line. Saving changes one line
// and keeps the rest byte for byte, which QSettings cannot do either.

#include "core/settings.h"

#include "core/failure.h"
#include "core/regularfile.h"
#include "core/replacefile.h"
#include "core/textlines.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cerrno>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Asked for when needed: translations are loaded after static initialisation.
QString BuiltInSource()
{
    return QCoreApplication::translate("Settings", "built-in default");
}

// The one place a setting is described. A new setting is one more entry
// (and a field of Settings for the code that uses it).
const std::array<SettingDescription, 5> descriptions{{
    {"SiteBaseUrl", "https://www.example.com/", CheckSiteBaseUrl,
     QT_TRANSLATE_NOOP("Settings", "the site's public root address, ending in \"/\""), "base-url", "URL",
     SettingUse::Sitemap, false, &Settings::SiteBaseUrl},
    {"CreditSiteUrl", "https://www.example.com", CheckCreditSiteUrl,
     QT_TRANSLATE_NOOP("Settings",
                       "the address the credit line of every page links to: scheme and host, no trailing \"/\""),
     "credit-url", "URL", SettingUse::Page | SettingUse::Generate, false, &Settings::CreditSiteUrl},
    {"SiteRoot", "d:/ubo/zelvora/site/", CheckSiteRoot,
     QT_TRANSLATE_NOOP("Settings", "the folder holding the site's page folders"), "site-root", "DIR",
     SettingUse::Sitemap, true, &Settings::SiteRoot},
    // The window's own: the command line says -C instead.
    {"PageFolder", "", CheckFolderName,
     QT_TRANSLATE_NOOP("Settings",
                       "the folder the window writes pages and sitemap.txt into; empty: the current folder"),
     nullptr, "DIR", SettingUse::Window, true, &Settings::PageFolder},
    {"DataFolder", "", CheckFolderName,
     QT_TRANSLATE_NOOP("Settings", "the folder of the site's data files (see data export); empty: the built-in data"),
     "data", "DIR", SettingUse::Page | SettingUse::Generate, true, &Settings::DataFolder},
}};

// Characters that would break out of an HTML attribute or an XML element,
// or split the address.
bool HasForbiddenCharacter(const QString &value)
{
    for (const QChar c : value) {
        if (c == u'"' || c == u'\'' || c == u'<' || c == u'>' || c.isSpace() || c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

// Returns the URL when value is an absolute http or https address with a host
// and with no user, query or fragment; otherwise an invalid URL.
QUrl ParseWebAddress(const QString &value)
{
    const QUrl url(value, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != u"http"_s && scheme != u"https"_s) || url.host().isEmpty()
        || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()
        || !value.startsWith(scheme + u"://"_s))
        return {};
    return url;
}

// Below U+0020, U+007F, and the C1 range U+0080-U+009F.
bool HasControlCharacter(QStringView value)
{
    return std::any_of(value.begin(), value.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Only spaces and tabs: anything else around a value is part of it.
QString TrimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin).toString();
}

QString FileSource(const QString &path)
{
    return QCoreApplication::translate("Settings", "settings file %1").arg(Escaped(path));
}

struct FileEntry {
    const SettingDescription *setting;
    QString value;
    int line;
};

struct ParsedFile {
    QString error; // "FILE:LINE: reason"
    QList<FileEntry> entries;
    bool hasGeneral = false;
};

// A file of a handful of lines, written by hand: anything near this size is
// not one.
constexpr qint64 SettingsFileLimit = 1024 * 1024;

QString CannotRead(const QString &path, const QString &reason)
{
    return QCoreApplication::translate("Settings", "%1: cannot read the settings file: %2").arg(Escaped(path), reason);
}

// Reads the whole file. A missing file is not an error here (exists says so,
// and the problem then says why it is missing); a link to nothing is not a
// missing file but a mistake.
QString ReadSettingsBytes(const QString &path, QByteArray &bytes, bool &exists)
{
    FileContent content = ReadRegularFile(path, SettingsFileLimit);
    exists = !content.Missing || QFileInfo(path).isSymLink();
    if (!content.Problem.isEmpty())
        return CannotRead(path, content.Problem);
    bytes = std::move(content.Bytes);
    return {};
}

// Creates folder and the folders above it that are missing; returns an empty
// string, or which one could not be made and why (QDir::mkpath says neither).
QString MakeFolders(const QString &folder)
{
    const QByteArray path = QFile::encodeName(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    qsizetype at = 0;
    while (at < path.size()) {
        qsizetype end = path.indexOf('/', at + 1);
        if (end < 0)
            end = path.size();
        at = end;
        const QByteArray step = path.first(end);
        if (step == "/" || ::mkdir(step.constData(), 0777) == 0 || errno == EEXIST)
            continue;
        return QCoreApplication::translate("Settings", "cannot create the folder \"%1\" for the settings file: %2")
            .arg(QFile::decodeName(step), SystemText(errno));
    }
    return {};
}

ParsedFile ParseSettings(const QString &path, QByteArrayView bytes)
{
    ParsedFile parsed;
    const auto refuse = [&](int line, const QString &reason) {
        parsed.error = u"%1:%2: %3"_s.arg(Escaped(path), QString::number(line), reason);
        return parsed;
    };
    bool inGeneral = false;
    int number = 0;
    for (const TextLine &line : TextLines(bytes)) {
        QByteArrayView raw = bytes.sliced(line.Start, line.Length);
        ++number;
        if (number == 1 && raw.startsWith("\xEF\xBB\xBF"))
            raw = raw.sliced(3); // the mark some editors put first
        if (!IsValidUtf8(raw) || raw.contains('\0'))
            return refuse(number, QCoreApplication::translate("Settings", "the file is not UTF-8 text"));

        const QString text = TrimBlanks(QString::fromUtf8(raw));
        if (text.isEmpty() || text.startsWith(u';') || text.startsWith(u'#'))
            continue;
        if (text.startsWith(u'[')) {
            if (text != u"[General]"_s)
                return refuse(number,
                              QCoreApplication::translate("Settings", "unknown section %1; settings go under [General]")
                                  .arg(Quoted(text)));
            inGeneral = parsed.hasGeneral = true;
            continue;
        }
        const qsizetype equals = text.indexOf(u'=');
        const QString key = equals < 0 ? QString() : TrimBlanks(QStringView(text).first(equals));
        if (key.isEmpty())
            return refuse(number,
                          QCoreApplication::translate("Settings", "expected Key=value, found %1").arg(Quoted(text)));
        if (!inGeneral)
            return refuse(
                number,
                QCoreApplication::translate("Settings", "%1 is outside the [General] section").arg(Quoted(key)));
        const SettingDescription *setting = FindSetting(key);
        if (setting == nullptr)
            return refuse(number, UnknownSettingMessage(key));
        for (const FileEntry &earlier : std::as_const(parsed.entries)) {
            if (earlier.setting == setting)
                return refuse(number,
                              QCoreApplication::translate("Settings", "%1 is set again (first on line %2)")
                                  .arg(Quoted(key), QString::number(earlier.line)));
        }
        const QString value = TrimBlanks(QStringView(text).sliced(equals + 1));
        // A page or an address has no room for them, and a message would show
        // them only escaped.
        if (HasControlCharacter(value))
            return refuse(number,
                          QCoreApplication::translate("Settings", "the value of %1 holds a control character: %2")
                              .arg(setting->Name(), Quoted(value)));
        parsed.entries.append({setting, value, number});
    }
    return parsed;
}

// What the file's own format cannot hold: surrounding blanks are trimmed and
// a line break ends the value.
QString CheckStorable(const QString &value)
{
    if (value.contains(u'\n') || value.contains(u'\r'))
        return QCoreApplication::translate("Settings", "a value in the settings file cannot hold a line break");
    if (TrimBlanks(value) != value)
        return QCoreApplication::translate("Settings", "a value in the settings file cannot begin or end with a blank");
    return {};
}

// bytes with the content of line number (1-based, its line ending kept)
// replaced by text.
QByteArray ReplaceLine(const QByteArray &bytes, int number, const QByteArray &text)
{
    auto line = TextLines(bytes).begin();
    std::advance(line, number - 1);
    QByteArray result = bytes;
    return result.replace(line->Start, line->Length, text);
}

// The file's bytes with the setting's line set to value: in place of the
// key's line, or under [General] (added when missing).
QByteArray ChangedContent(const QByteArray &bytes, const ParsedFile &parsed, const SettingDescription &setting,
                          const QString &value)
{
    // Lines added end as the file's first line does.
    const TextLine first = *TextLines(bytes).begin();
    const QByteArray newline = first.EndLength > 0 ? bytes.mid(first.Start + first.Length, first.EndLength) : "\n";
    const QByteArray line = setting.name + QByteArray("=") + value.toUtf8();
    const auto entry = std::find_if(parsed.entries.begin(), parsed.entries.end(),
                                    [&](const FileEntry &e) { return e.setting == &setting; });
    if (entry != parsed.entries.end())
        return ReplaceLine(bytes, entry->line, line);
    QByteArray content = bytes;
    if (!content.isEmpty() && !content.endsWith('\n') && !content.endsWith('\r'))
        content += newline;
    if (!parsed.hasGeneral)
        content += "[General]" + newline;
    return content + line + newline;
}

} // namespace

std::optional<SettingUse> SettingUseOf(QStringView command)
{
    // The one place a command's name meets its use.
    static constexpr std::pair<QLatin1StringView, SettingUse> uses[]{
        {"page"_L1, SettingUse::Page},
        {"generate"_L1, SettingUse::Generate},
        {"sitemap"_L1, SettingUse::Sitemap},
        {"window"_L1, SettingUse::Window},
        {"config"_L1, SettingUse::Config},
    };
    for (const auto &[name, use] : uses) {
        if (command == name)
            return use;
    }
    return std::nullopt;
}

std::span<const SettingDescription> SettingDescriptions()
{
    return descriptions;
}

const SettingDescription *FindSetting(QStringView name)
{
    for (const SettingDescription &setting : descriptions) {
        if (name == QLatin1StringView(setting.name))
            return &setting;
    }
    return nullptr;
}

QString UnknownSettingMessage(QStringView name)
{
    QStringList known;
    for (const SettingDescription &setting : descriptions) {
        if (name.compare(QLatin1StringView(setting.name), Qt::CaseInsensitive) == 0)
            return QCoreApplication::translate("Settings", "unknown setting %1; letter case matters: %2")
                .arg(Quoted(name), setting.Name());
        known << setting.Name();
    }
    return QCoreApplication::translate("Settings", "unknown setting %1; the settings are %2")
        .arg(Quoted(name), known.join(u", "_s));
}

Settings Settings::Defaults()
{
    Settings settings;
    for (const SettingDescription &setting : descriptions)
        settings[setting] = {QString::fromUtf8(setting.builtIn), BuiltInSource()};
    return settings;
}

QString Settings::DefaultConfigPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + u"/landing-pages/landing-pages.ini"_s;
}

QString Settings::Load(const std::optional<QString> &namedFile, const QList<SettingOverride> &overrides)
{
    *this = Defaults();
    if (namedFile && namedFile->isEmpty())
        return QCoreApplication::translate("Settings", "the settings file's name is empty");
    if (QString problem = LoadFile(namedFile.value_or(DefaultConfigPath()), namedFile.has_value()); !problem.isEmpty())
        return problem;
    for (const SettingOverride &given : overrides) {
        const SettingDescription *setting = FindSetting(given.name);
        if (setting == nullptr)
            return UnknownSettingMessage(given.name);
        (*this)[*setting] = {given.value, given.source};
    }
    return {};
}

QString Settings::LoadFile(const QString &path, bool required)
{
    QByteArray bytes;
    bool exists = false;
    if (QString problem = ReadSettingsBytes(path, bytes, exists); !problem.isEmpty())
        return exists || required ? problem : QString();
    const ParsedFile parsed = ParseSettings(path, bytes);
    if (!parsed.error.isEmpty())
        return parsed.error;
    for (const FileEntry &entry : parsed.entries)
        (*this)[*entry.setting] = {entry.value, FileSource(path)};
    return {};
}

QString Settings::Validate() const
{
    QStringList problems;
    for (const SettingDescription &setting : descriptions) {
        if (QString problem = CheckSetting(setting, (*this)[setting]); !problem.isEmpty())
            problems << problem;
    }
    return problems.join(u'\n');
}

MaybeFailure Settings::ValidateFor(QStringView command) const
{
    QStringList problems;
    const std::optional<SettingUse> use = SettingUseOf(command);
    for (const SettingDescription &setting : descriptions) {
        if (use && !setting.UsedBy(*use))
            continue;
        if (QString problem = CheckSetting(setting, (*this)[setting]); !problem.isEmpty())
            problems << problem;
    }
    if (problems.isEmpty())
        return std::nullopt;
    return Failure::Usage(problems.join(u'\n'));
}

QString CheckSiteBaseUrl(const QString &value)
{
    if (HasForbiddenCharacter(value))
        return QCoreApplication::translate(
            "Settings", "it must not contain quotes, angle brackets, whitespace or control characters");
    if (ParseWebAddress(value).isEmpty() || !value.endsWith(u'/'))
        return QCoreApplication::translate(
            "Settings",
            "it must be an absolute http or https address ending in \"/\", such as https://www.example.com/");
    return {};
}

QString CheckCreditSiteUrl(const QString &value)
{
    if (HasForbiddenCharacter(value))
        return QCoreApplication::translate(
            "Settings", "it must not contain quotes, angle brackets, whitespace or control characters");
    const QUrl url = ParseWebAddress(value);
    if (url.isEmpty() || !url.path().isEmpty())
        return QCoreApplication::translate("Settings",
                                           "it must be an absolute http or https address with no path and no trailing "
                                           "\"/\", such as https://www.example.com");
    return {};
}

// Whether the folder exists is a question for the sitemap, when it is made:
// the built-in value names a folder of another machine.
QString CheckSiteRoot(const QString &value)
{
    if (value.isEmpty())
        return QCoreApplication::translate("Settings", "it must name a folder");
    if (HasControlCharacter(value))
        return QCoreApplication::translate("Settings", "it must not contain control characters");
    return {};
}

QString CheckFolderName(const QString &value)
{
    if (HasControlCharacter(value))
        return QCoreApplication::translate("Settings", "it must not contain control characters");
    return {};
}

QString CheckSetting(const SettingDescription &setting, const SettingValue &value)
{
    // Arguments carry bytes that are not UTF-8 as lone surrogates; such a
    // value can go neither into a page nor into the settings file.
    QString problem = value.value.isValidUtf16()
        ? setting.check(value.value)
        : QCoreApplication::translate("Settings", "it is not valid UTF-8 text");
    if (problem.isEmpty())
        return {};
    return QCoreApplication::translate("Settings", "Invalid %1 %2 (%3): %4")
        .arg(setting.Name(), Quoted(value.value), value.source, problem);
}

bool IsValidUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder(bytes);
    Q_UNUSED(decoded);
    return !decoder.hasError();
}

SettingsFile::SettingsFile(const QString &path, QObject *parent)
    : QObject(parent)
    , path(path)
{}

QString SettingsFile::Check(QStringView name, const QString &value, const QString &source) const
{
    const SettingDescription *setting = FindSetting(name);
    if (setting == nullptr)
        return UnknownSettingMessage(name);
    if (QString problem = CheckSetting(*setting, {value, source}); !problem.isEmpty())
        return problem;
    if (QString problem = CheckStorable(value); !problem.isEmpty())
        return QCoreApplication::translate("Settings", "Invalid %1 %2 (%3): %4")
            .arg(setting->Name(), Quoted(value), source, problem);
    // The file must read cleanly first: a change is no place to guess.
    QByteArray bytes;
    bool exists = false;
    if (QString problem = ReadSettingsBytes(path, bytes, exists); !problem.isEmpty())
        return exists ? problem : QString();
    return ParseSettings(path, bytes).error;
}

QString SettingsFile::Save(QStringView name, const QString &value, const QString &source)
{
    if (QString problem = Check(name, value, source); !problem.isEmpty())
        return problem;
    const SettingDescription *setting = FindSetting(name);
    // Check has read the file: it is missing, a regular file, or a link to one.
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        if (QString problem = MakeFolders(info.absolutePath()); !problem.isEmpty())
            return problem;
    }
    // A settings file kept elsewhere and linked here stays linked.
    const QString target = info.isSymLink() ? info.canonicalFilePath() : path;
    // Read again and changed under a lock: two changes at once must both
    // land, not the later one undo the earlier.
    ReplacedFileLock lock(target, Links::Refuse);
    if (!lock.IsLocked())
        return QCoreApplication::translate("Settings", "cannot open the settings file \"%1\" to change it: %2")
            .arg(FullPath(target), lock.Reason());
    QByteArray bytes;
    if (!lock.ReadAll(bytes, SettingsFileLimit))
        return CannotRead(path, lock.Reason());
    const ParsedFile parsed = ParseSettings(path, bytes);
    if (!parsed.error.isEmpty()) {
        lock.RemoveIfCreatedEmpty();
        return parsed.error;
    }
    const QByteArray content = ChangedContent(bytes, parsed, *setting, value);
    if (const MaybeFailure failure = ReplaceFile(target, content)) {
        lock.RemoveIfCreatedEmpty();
        return failure->CommandLine;
    }
    Q_EMIT Changed(setting->Name(), value);
    return {};
}
