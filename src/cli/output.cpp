#include "cli/output.h"

#include "core/escaping.h"
#include "core/exitstatus.h"
#include "core/systemtext.h"
#include "core/translation.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString CannotWriteOutput(int error)
{
    return QCoreApplication::translate("CommandLine", "cannot write to standard output: %1").arg(SystemText(error));
}

void WriteStandardError(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
}

} // namespace

// As GNU tools do.
int PrintAnswer(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout) == size_t(bytes.size())
        && std::fflush(stdout) == 0)
        return Success;
    const int error = errno != 0 ? errno : EIO;
    // Dropped, so that the exit's own flush does not try again.
    std::clearerr(stdout);
    if (error == EPIPE)
        return Success;
    return Fail(WorkFailed, {CannotWriteOutput(error)});
}

// Each line is escaped once more as a whole: the values in it are quoted with
// Quoted already, but a text that reaches here some other way (Qt's parser
// echoing an option) must not split the line or drive the terminal either.
void Inform(const QStringList &lines)
{
    std::fflush(stdout);
    for (const QString &line : lines)
        WriteStandardError(QCoreApplication::translate("CommandLine", "landing-pages: ") + Escaped(line) + u'\n');
}

int Fail(int status, const QStringList &lines)
{
    Inform(lines);
    return status;
}

void Warn(const QString &line)
{
    WriteStandardError(QCoreApplication::translate("CommandLine", "landing-pages: warning: ") + Escaped(line) + u'\n');
}

void Notes(const QStringList &lines)
{
    for (const QString &line : lines)
        WriteStandardError(QCoreApplication::translate("CommandLine", "landing-pages: note: ") + Escaped(line) + u'\n');
}

void ListOutput::Line(QByteArrayView line)
{
    buffer.append(line.data(), line.size()).append('\n');
    if (buffer.size() >= 1 << 16)
        Flush();
}

void ListOutput::Flush()
{
    if (buffer.isEmpty())
        return;
    if (BeforeWrite)
        BeforeWrite();
    const char *data = buffer.constData();
    qsizetype size = buffer.size();
    while (error == 0 && size > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, data, static_cast<size_t>(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            error = written < 0 ? errno : EIO;
            break;
        }
        data += written;
        size -= written;
    }
    buffer.clear();
    if (AfterWrite)
        AfterWrite();
}

int ListOutput::Finish(const MaybeFailure &failure, Listing listing)
{
    Flush();
    if (failure)
        return Fail(ExitStatus(failure->Kind), failure->CommandLine.split(u'\n'));
    // A reader that stopped early wanted no more names; the files are written.
    if (error != 0 && error != EPIPE && listing == Listing::Answer)
        return Fail(WorkFailed, {CannotWriteOutput(error)});
    if (error != 0 && error != EPIPE)
        return Fail(
            WorkFailed,
            {QCoreApplication::translate("CommandLine",
                                         "the work is done, but the list of files could not be written to standard "
                                         "output: %1")
                 .arg(SystemText(error))});
    return Success;
}
