// The settings file is read by a small reader of its own rather than by
// QSettings: QSettings's INI dialect changes values on the way in (";" starts
// a comment, "\" escapes, "," makes a list, quotes are removed) and ignores
// what it does not understand, so a misspelt key silently falls back to the
// built-in value. People write this file by hand, so it is read the way they
// write it: "[General]", then "Key=value" lines, the value taken literally,
// and every mistake refused with the file and line. Saving changes one line
// and keeps the rest byte for byte, which QSettings cannot do either.

#include "core/settingsfile.h"

#include "core/escaping.h"
#include "core/failure.h"
#include "core/fullpath.h"
#include "core/regularfile.h"
#include "core/replacefile.h"
#include "core/settings.h"
#include "core/settingsfile_p.h"
#include "core/systemtext.h"
#include "core/textlines.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace SettingsFileParts;

namespace {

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

// A file of a handful of lines, written by hand: anything near this size is
// not one.
constexpr qint64 SettingsFileLimit = 1024 * 1024;

Failure CannotRead(const QString &path, const QString &reason)
{
    return Failure::Usage(
        QCoreApplication::translate("Settings", "%1: cannot read the settings file: %2").arg(Escaped(path), reason));
}

// Creates folder and the folders above it that are missing; a failure says
// which one could not be made and why (QDir::mkpath says neither).
MaybeFailure MakeFolders(const QString &folder)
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
        return Failure::Plain(
            QCoreApplication::translate("Settings", "cannot create the folder \"%1\" for the settings file: %2")
                .arg(QFile::decodeName(step), SystemText(errno)));
    }
    return std::nullopt;
}

// What the file's own format cannot hold: surrounding blanks are trimmed and
// a line break ends the value. The failure's text says why, to follow the
// value.
MaybeFailure CheckStorable(const QString &value)
{
    if (value.contains(u'\n') || value.contains(u'\r'))
        return Failure::Usage(
            QCoreApplication::translate("Settings", "a value in the settings file cannot hold a line break"));
    if (TrimBlanks(value) != value)
        return Failure::Usage(
            QCoreApplication::translate("Settings", "a value in the settings file cannot begin or end with a blank"));
    return std::nullopt;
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

// Reads the whole file. A missing file is not an error here (exists says so,
// and the problem then says why it is missing); a link to nothing is not a
// missing file but a mistake.
MaybeFailure SettingsFileParts::ReadSettingsBytes(const QString &path, QByteArray &bytes, bool &exists)
{
    FileContent content = ReadRegularFile(path, SettingsFileLimit);
    exists = !content.Missing || QFileInfo(path).isSymLink();
    if (!content.Problem.isEmpty())
        return CannotRead(path, content.Problem);
    bytes = std::move(content.Bytes);
    return std::nullopt;
}

ParsedFile SettingsFileParts::ParseSettings(const QString &path, QByteArrayView bytes)
{
    // Every line is read, past the first mistake too: the entries of the
    // sound lines are what a file with a mistake would say once it is put
    // right, which the settings dialog shows.
    ParsedFile parsed;
    const auto refuse = [&](int line, const QString &reason) {
        if (parsed.failure)
            return;
        parsed.failure = Failure::Usage(u"%1:%2: %3"_s.arg(Escaped(path), QString::number(line), reason));
        parsed.failureLine = line;
        parsed.failureReason = reason;
    };
    bool inGeneral = false;
    int number = 0;
    for (const TextLine &line : TextLines(bytes)) {
        QByteArrayView raw = bytes.sliced(line.Start, line.Length);
        ++number;
        if (number == 1 && raw.startsWith("\xEF\xBB\xBF"))
            raw = raw.sliced(3); // the mark some editors put first
        if (!IsValidUtf8(raw) || raw.contains('\0')) {
            refuse(number, QCoreApplication::translate("Settings", "the file is not UTF-8 text"));
            continue;
        }

        const QString text = TrimBlanks(QString::fromUtf8(raw));
        if (text.isEmpty() || text.startsWith(u';') || text.startsWith(u'#'))
            continue;
        if (text.startsWith(u'[')) {
            // Past a misspelt section the lines are read as the [General]
            // they were most likely meant to be under.
            if (text != u"[General]"_s)
                refuse(number,
                       QCoreApplication::translate("Settings", "unknown section %1; settings go under [General]")
                           .arg(Quoted(text)));
            else
                parsed.hasGeneral = true;
            inGeneral = true;
            continue;
        }
        const qsizetype equals = text.indexOf(u'=');
        const QString key = equals < 0 ? QString() : TrimBlanks(QStringView(text).first(equals));
        if (key.isEmpty()) {
            refuse(number, QCoreApplication::translate("Settings", "expected Key=value, found %1").arg(Quoted(text)));
            continue;
        }
        if (!inGeneral)
            refuse(number,
                   QCoreApplication::translate("Settings", "%1 is outside the [General] section").arg(Quoted(key)));
        const SettingDescription *setting = FindSetting(key);
        if (setting == nullptr) {
            refuse(number, UnknownSettingMessage(key));
            continue;
        }
        const auto earlier = std::find_if(parsed.entries.cbegin(), parsed.entries.cend(),
                                          [&](const FileEntry &entry) { return entry.setting == setting; });
        if (earlier != parsed.entries.cend()) {
            refuse(number,
                   QCoreApplication::translate("Settings", "%1 is set again (first on line %2)")
                       .arg(Quoted(key), QString::number(earlier->line)));
            continue;
        }
        const QString value = TrimBlanks(QStringView(text).sliced(equals + 1));
        // A page or an address has no room for them, and a message would show
        // them only escaped.
        if (HasControlCharacter(value)) {
            refuse(number,
                   QCoreApplication::translate("Settings", "the value of %1 holds a control character: %2")
                       .arg(setting->Name(), Quoted(value)));
            continue;
        }
        // A key above every section is read as if [General] were put above it.
        parsed.entries.append({setting, value, number});
    }
    return parsed;
}

SettingsFileMistake SettingsFile::FindMistake(const QString &path)
{
    SettingsFileMistake mistake;
    mistake.Path = path;
    QByteArray bytes;
    bool exists = false;
    if (MaybeFailure problem = ReadSettingsBytes(path, bytes, exists)) {
        if (exists) {
            mistake.Failure = problem;
            mistake.Reason = problem->CommandLine;
        }
        return mistake;
    }
    const ParsedFile parsed = ParseSettings(path, bytes);
    if (!parsed.failure)
        return mistake;
    mistake.Failure = parsed.failure;
    mistake.Line = parsed.failureLine;
    mistake.Reason = parsed.failureReason;
    auto line = TextLines(bytes).begin();
    std::advance(line, parsed.failureLine - 1);
    // A line of a file that is no settings file may be as long as the file:
    // enough of it to recognise it.
    constexpr qsizetype Shown = 200;
    QByteArrayView raw = QByteArrayView(bytes).sliced(line->Start, line->Length);
    if (parsed.failureLine == 1 && raw.startsWith("\xEF\xBB\xBF"))
        raw = raw.sliced(3);
    const QString text = TrimBlanks(QString::fromUtf8(raw.first(std::min(raw.size(), Shown * 4))));
    mistake.Text = Escaped(text.size() > Shown ? text.first(Shown) + u'…' : text);
    return mistake;
}

SettingsFile::SettingsFile(const QString &path, QObject *parent)
    : QObject(parent)
    , path(path)
{}

MaybeFailure SettingsFile::Check(QStringView name, const QString &value, const QString &source) const
{
    const SettingDescription *setting = FindSetting(name);
    if (setting == nullptr)
        return Failure::Usage(UnknownSettingMessage(name));
    if (MaybeFailure failure = CheckSetting(*setting, {value, source}))
        return failure;
    if (MaybeFailure problem = CheckStorable(value))
        return Failure::Usage(InvalidValueMessage(setting->Name(), Quoted(value), source, problem->CommandLine));
    // The file must read cleanly first: a change is no place to guess.
    QByteArray bytes;
    bool exists = false;
    if (MaybeFailure problem = ReadSettingsBytes(path, bytes, exists))
        return exists ? problem : std::nullopt;
    return ParseSettings(path, bytes).failure;
}

MaybeFailure SettingsFile::Save(QStringView name, const QString &value, const QString &source)
{
    if (MaybeFailure failure = Check(name, value, source))
        return failure;
    const SettingDescription *setting = FindSetting(name);
    // Check has read the file: it is missing, a regular file, or a link to one.
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        if (MaybeFailure problem = MakeFolders(info.absolutePath()))
            return problem;
    }
    // A settings file kept elsewhere and linked here stays linked.
    const QString target = info.isSymLink() ? info.canonicalFilePath() : path;
    // Read again and changed under a lock: two changes at once must both
    // land, not the later one undo the earlier.
    ReplacedFileLock lock(target, Links::Refuse);
    if (!lock.IsLocked())
        return Failure::Plain(
            QCoreApplication::translate("Settings", "cannot open the settings file \"%1\" to change it: %2")
                .arg(FullPath(target), lock.Reason()));
    QByteArray bytes;
    if (!lock.ReadAll(bytes, SettingsFileLimit))
        return CannotRead(path, lock.Reason()).As(FailureKind::Work);
    const ParsedFile parsed = ParseSettings(path, bytes);
    if (parsed.failure) {
        lock.RemoveIfCreatedEmpty();
        return parsed.failure;
    }
    const QByteArray content = ChangedContent(bytes, parsed, *setting, value);
    if (MaybeFailure failure = ReplaceFile(target, content)) {
        lock.RemoveIfCreatedEmpty();
        return failure;
    }
    Q_EMIT Changed(setting->Name(), value);
    return std::nullopt;
}
