#pragma once

// How a data file's bytes are told apart and read as text: UTF-8, or
// Windows-1252 as a spreadsheet's plain "CSV" saves it (textencoding.cpp).

#include <QByteArrayView>
#include <QString>

// Windows-1252 text as UTF-16.
QString FromWindows1252(QByteArrayView bytes);

// Where text stops being UTF-8, and whether it holds UTF-8 of more than one
// byte a character: Qt's decoder tells whether a text is UTF-8, not where it
// is not. The sequences are those of RFC 3629 (no overlong forms, no
// surrogates, nothing above U+10FFFF).
struct Utf8Scan {
    qsizetype FirstBad = -1; // the first byte that is not part of a sound sequence
    bool MultiByte = false;
};
Utf8Scan ScanUtf8(QByteArrayView text);
