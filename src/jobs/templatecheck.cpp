#include "jobs/templatecheck.h"

#include "core/escaping.h"
#include "core/translation.h"
#include "data/datafolder.h"
#include "jobs/phpcheckcache.h"
#include "pages/pagewriter.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

std::string_view View(const QByteArray &bytes)
{
    return {bytes.constData(), static_cast<size_t>(bytes.size())};
}

// What php -l says of a page it cannot parse, as php 7 and 8 say it on
// standard output (or, with display_errors set so, standard error):
// "Parse error: syntax error, unexpected ... in Standard input code on line 2".
struct PhpError {
    QString Text; // PHP's message, "Parse error: " left out
    int Line = 0; // 0: PHP named none
};

PhpError ReadPhpError(const QString &output)
{
    static const QRegularExpression error(u"^(?:PHP )?([A-Za-z ]*error): (.*) in Standard input code on line (\\d+)$"_s,
                                          QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = error.match(output);
    if (match.hasMatch()) {
        const QString kind = match.captured(1);
        return {kind == "Parse error"_L1 ? match.captured(2) : kind + u": "_s + match.captured(2),
                match.captured(3).toInt()};
    }
    // Anything else php said, its first line, for a message that still helps.
    for (const QStringView line : QStringView(output).split(u'\n', Qt::SkipEmptyParts)) {
        if (!line.trimmed().isEmpty())
            return {line.trimmed().toString()};
    }
    return {};
}

// The command as messages name it: the php found, which may not be the one
// the user expects.
QString Command(const QString &php)
{
    return Escaped(php) + u" -l"_s;
}

// Starting php costs more than the rest of a run from a data folder, and the
// template seldom changes: a page php -n -l has parsed cleanly is
// remembered by a digest of its bytes and of the php that parsed it. That php
// is its resolved file with its size and modification time, and its inode
// and change time too, since a package upgrade keeps the packaged
// modification times. Empty when php cannot be looked at: then nothing is
// remembered.
QByteArray CheckKey(const QString &php, const QByteArray &page)
{
    const QByteArray resolved = QFile::encodeName(QFileInfo(php).canonicalFilePath());
    struct stat status {};
    if (resolved.isEmpty() || ::stat(resolved.constData(), &status) != 0)
        return {};
    QByteArray identity;
    for (const qint64 field :
         {qint64(status.st_size), qint64(status.st_mtim.tv_sec), qint64(status.st_mtim.tv_nsec), qint64(status.st_dev),
          qint64(status.st_ino), qint64(status.st_ctim.tv_sec), qint64(status.st_ctim.tv_nsec)})
        identity += QByteArray::number(field) + ' ';
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // A path holds no NUL, so the fields cannot run into each other.
    hash.addData(resolved);
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(identity);
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(page);
    return hash.result().toHex();
}

QString CheckedPagesFile()
{
    return UserCacheFolder() + u"/php-checked"_s;
}

// What of php's output is kept: PHP's message is a line or two, and a php
// that prints without end must not fill the memory.
constexpr qsizetype OutputKept = 64 * 1024;

// Reads php's output until it ends, keeping the first OutputKept bytes and
// dropping the rest as it comes, so that QProcess never holds more than a
// pipe's worth. False when deadline passes first.
bool ReadUntilFinished(QProcess &process, const QDeadlineTimer &deadline, QByteArray &kept)
{
    const auto keep = [&] {
        const QByteArray chunk = process.readAll();
        if (kept.size() < OutputKept)
            kept.append(chunk.first(std::min(chunk.size(), OutputKept - kept.size())));
    };
    for (;;) {
        keep();
        if (process.state() == QProcess::NotRunning)
            return true;
        if (deadline.hasExpired())
            return false;
        const int wait = static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1));
        if (process.waitForReadyRead(wait))
            continue;
        // Its output closed while it runs on, or the time ran out: what is
        // left is to wait for its end.
        if (process.state() != QProcess::NotRunning
            && !process.waitForFinished(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1))))
            return false;
    }
}

} // namespace

TemplateCheck CheckTemplateWithPhp(const JobContext &context, const std::optional<Page> &first,
                                   std::chrono::milliseconds timeout)
{
    TemplateCheck check;
    const QString &folder = context.Values.DataFolder.value;
    const PageTemplate &pageTemplate = context.Data.Template;
    if (folder.isEmpty() || !first || pageTemplate.CheckValue(PageTemplate::Title, first->Title)
        || pageTemplate.CheckValue(PageTemplate::SqlKey, first->SqlKey))
        return check;
    const QString path = TemplatePath(folder);
    const QString php = QStandardPaths::findExecutable(u"php"_s);
    if (php.isEmpty()) {
        check.Notes
            << QCoreApplication::translate("SiteData", "%1 was not checked: php is not on the PATH").arg(Escaped(path));
        return check;
    }
    const QByteArrayList lines = PageLines(context.Values.CreditSiteUrl.value.toUtf8(), View(first->Title),
                                           View(first->SqlKey), context.Data.Template);
    const QByteArray page = Utf8WithBom(lines);
    const QByteArray key = CheckKey(php, page);
    if (!key.isEmpty() && KeyIsRemembered(CheckedPagesFile(), key))
        return check;

    // QProcess, with an argument list and no shell, runs without an
    // application object when waited for. -n: no php.ini, so nothing the
    // machine configures (auto_prepend_file, extensions) comes into play;
    // -l only parses, it never runs the page. The page goes in on standard
    // input, so no file of it is left anywhere.
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    const QDeadlineTimer deadline(timeout);
    process.start(php, {u"-n"_s, u"-l"_s});
    if (!process.waitForStarted(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)))) {
        check.Failure = Failure::Plain(QCoreApplication::translate("SiteData", "cannot run %1 to check %2: %3")
                                           .arg(Command(php), Escaped(path), process.errorString()));
        return check;
    }
    process.write(page);
    process.closeWriteChannel();
    QByteArray output;
    if (!ReadUntilFinished(process, deadline, output)) {
        process.kill();
        process.waitForFinished();
        const auto seconds = std::chrono::ceil<std::chrono::seconds>(timeout).count();
        check.Failure = Failure::Plain(
            QCoreApplication::translate("SiteData", "%1 did not finish checking %2 within %3 s and was stopped")
                .arg(Command(php), Escaped(path), LocaleNumber(seconds)));
        return check;
    }
    if (process.exitStatus() != QProcess::NormalExit) {
        check.Failure = Failure::Plain(QCoreApplication::translate("SiteData", "%1 stopped abnormally checking %2")
                                           .arg(Command(php), Escaped(path)));
        return check;
    }
    if (process.exitCode() == 0) {
        if (!key.isEmpty())
            RememberKey(CheckedPagesFile(), key);
        return check;
    }

    const PhpError error = ReadPhpError(QString::fromUtf8(output));
    // The page is the template with its texts put in, line for line: PHP's
    // line is the template's. Past the last line (the end of the file) is
    // the last one.
    const QString where =
        error.Line > 0 ? SourceLine{path, std::min(error.Line, static_cast<int>(lines.size()))}.Text() : Escaped(path);
    const QString text = error.Text.isEmpty()
        ? QCoreApplication::translate("SiteData", "exit status %1").arg(process.exitCode())
        : Escaped(error.Text);
    check.Failure = Failure::Usage(
        QCoreApplication::translate("SiteData", "%1: php -l cannot parse the template: %2").arg(where, text));
    return check;
}
