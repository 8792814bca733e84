#pragma once

// A workbook's sheets as rows of cells, and the module that reads and writes
// them as OpenDocument (.ods) files. The module links libodsstream, which
// brings QuaZip and Qt's GUI library: loaded only when a workbook is read or
// written, they cost every other start-up of the program nothing.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One cell: its text as the spreadsheet shows it, and whether it is a text
// cell. A number, a date or a truth value has been turned into one by the
// spreadsheet (007 into 7), so its text is not what was typed.
struct WorkbookCell {
    QString Text;
    QString Type; // "string", "float", "date", ...; empty for an empty cell
    bool IsText() const { return Type.isEmpty() || Type == QLatin1String("string"); }
};

struct WorkbookRow {
    int Number = 0; // counted from 1, as the spreadsheet numbers rows
    QList<WorkbookCell> Cells;
};

struct WorkbookSheet {
    QString Name;
    QList<WorkbookRow> Rows;
};

// What the module does. Read keeps the sheets named in wanted, in the
// workbook's order, and lets the others be; each returns what is wrong, or
// an empty string.
struct WorkbookCodec {
    QString (*Read)(const QByteArray &file, const QStringList &wanted, QList<WorkbookSheet> &sheets);
    QString (*Write)(const QList<WorkbookSheet> &sheets, QByteArray &file);
};

// The module's codec, loaded on the first call; null when it cannot be
// loaded, with problem saying why.
const WorkbookCodec *LoadWorkbookCodec(QString &problem);

// Whether a --data or DataFolder value, or the export's DIR, names a
// workbook: its name ends in ".ods".
bool IsWorkbookPath(const QString &path);
