#include "core/failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstring>

using namespace Qt::StringLiterals;

QString WithFullStop(const QString &message)
{
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

QString FullPath(const QString &fileName)
{
    return QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
}

QString SystemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

Failure Failure::CannotCreate(const QString &fileName, int error)
{
    const QString path = FullPath(fileName);
    // The window keeps the original program's words in every language.
    return {u"Cannot create file \"%1\". %2"_s.arg(path, SystemText(error)),
            QCoreApplication::translate("Files", "cannot create \"%1\": %2").arg(path, SystemText(error))};
}

Failure Failure::CannotWrite(const QString &fileName, int error)
{
    return {u"Stream write error"_s,
            QCoreApplication::translate("Files", "cannot write \"%1\": %2").arg(FullPath(fileName), SystemText(error))};
}

Failure Failure::Plain(const QString &message)
{
    return {message, message};
}
