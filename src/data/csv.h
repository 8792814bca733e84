#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>

// One record of a CSV file and the line it starts on (counted from 1).
struct CsvRecord {
    int Line = 0;
    QByteArrayList Fields; // UTF-8, exactly as in the file after unquoting
};

// A CSV text as spreadsheets write it: fields separated by separator (a
// comma, or a semicolon where the comma is the decimal mark), quoted when
// they hold the separator, a quote or a line break, "" for a quote inside quotes, CR LF,
// LF or CR line ends, the last line with or without one. A leading UTF-8
// byte-order mark is skipped; blank lines are skipped (they hold no record).
// Nothing is trimmed.
struct CsvText {
    QList<CsvRecord> Records;
    int ErrorLine = 0; // 0 when the text is sound
    QString Error; // what is wrong at ErrorLine
};
CsvText ParseCsv(QByteArrayView text, char separator = ',');

// One CSV line (fields joined by separator, no line end). A field is quoted
// when it holds the separator, a quote or a line break, and also when it begins or ends
// with a space or tab, so that a title's trailing space stays visible and no
// reader that trims unquoted fields can lose it.
QByteArray CsvLine(const QByteArrayList &fields, char separator = ',');
