#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>

// Command-line arguments arrive as bytes. Texts that go into pages must be
// UTF-8, while paths must reach the file system exactly as typed, whatever
// their bytes. Each byte that is not part of valid UTF-8 is carried as the
// lone surrogate U+DC00 + byte, so nothing is lost on the way through
// QString and a text can still be told apart from a bad one.
QString DecodeArgument(QByteArrayView bytes);
QStringList DecodeArguments(const QByteArrayList &arguments);

// True when the argument held bytes that are not UTF-8.
bool HasUndecodableBytes(const QString &argument);

// The argument's original bytes.
QByteArray EncodeArgument(const QString &argument);

// A path as the rest of the program can use it. A path whose bytes are not
// UTF-8 is opened once and named through /proc/self/fd, so that every later
// use reaches the same file or folder. Empty when it cannot be opened (errno
// tells why); paths that decode cleanly are returned unchanged.
QString UsablePath(const QString &argument);
