#pragma once

#include <QDir>
#include <QFile>
#include <QStringList>

// Reads a whole file; a null QByteArray when it cannot be read.
inline QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    return bytes.isNull() ? QByteArray("") : bytes;
}

inline bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Every entry of a folder, hidden ones included, sorted.
inline QStringList Entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// The entries of a folder but the batch record a batch run keeps there.
inline QStringList EntriesButRecord(const QString &folder)
{
    QStringList entries = Entries(folder);
    entries.removeOne(QStringLiteral(".landing-pages-record"));
    return entries;
}

#include "core/failure.h"

// The window's text of a failure, or an empty string when there was none.
inline QString Text(const MaybeFailure &failure)
{
    return failure ? failure->Window : QString();
}
