/*
 * Builds failures with a window text and a command-line text, and turns a failure's kind into an
 * exit status. The kind stays Work unless Usage builds the failure or As sets it on a copy.
 */
#include "core/failure.h"

#include "core/escaping.h"
#include "core/exitstatus.h"
#include "core/fullpath.h"
#include "core/systemtext.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

QString WithFullStop(const QString &message)
{
    // back() needs a character to read, so the empty test must come first.
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

Failure Failure::CannotCreate(const QString &fileName, int error)
{
    // The two-argument arg fills both places in one pass, so a file named "a%2.html" keeps its
    // "%2".
    const QString path = Escaped(FullPath(fileName));
    // The window keeps the original program's words in every language.
    return {u"Cannot create file \"%1\". %2"_s.arg(path, SystemText(error)),
            QCoreApplication::translate("Files", "cannot create \"%1\": %2").arg(path, SystemText(error))};
}

Failure Failure::CannotWrite(const QString &fileName, int error)
{
    return {u"Stream write error"_s,
            QCoreApplication::translate("Files", "cannot write \"%1\": %2")
                .arg(Escaped(FullPath(fileName)), SystemText(error))};
}

Failure Failure::Plain(const QString &message)
{
    return {message, message};
}

Failure Failure::Usage(const QString &message)
{
    return {message, message, FailureKind::Usage};
}

Failure Failure::As(FailureKind kind) const
{
    Failure failure = *this;
    failure.Kind = kind;
    return failure;
}

int ExitStatus(FailureKind kind)
{
    // Usage gives 2, Work gives 1.
    return kind == FailureKind::Usage ? UsageError : WorkFailed;
}
