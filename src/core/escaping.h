#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Text from outside (a cell, an argument, a setting, a path) as a message
// shows it: control characters (U+0000-U+001F, U+007F-U+009F) as "\n", "\t",
// "\r", "\x1b" (C1 ones as "\u0085"), so that a message stays one line and
// cannot drive the terminal; an argument's byte that is not UTF-8 as "\xff"
// too. Nothing is cut: for paths, which a message gives whole.
QString Escaped(QStringView text);

// A file name as standard output lists it, one name a line for scripts and
// terminals alike: escaped as Escaped does, and a backslash shown as "\\",
// so that every backslash on the line begins an escape and the name can be
// read back ("a\\nb.php" is a name holding a backslash, "a\nb.php" one
// holding a line break). The bytes version shows each byte that is not
// UTF-8 as "\xff"; the text version does so for a byte an argument carried
// (options/arguments.h).
QString EscapedName(QByteArrayView name);
QString EscapedName(QStringView name);
// Whether EscapedName(name) is name itself, byte for byte: printable ASCII
// with no backslash, as every generated page's name is. A listing of a
// whole folder then writes the bytes it has, decoding nothing.
bool ListedAsItIs(QByteArrayView name);

// A value as messages quote it: Escaped, in double quotes, and cut after 80
// characters (not UTF-16 units or bytes) with "…".
QString Quoted(QStringView value);
