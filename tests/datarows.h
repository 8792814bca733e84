#pragma once

// Rows of the data files by column name. A test names the cells it is about;
// the header and every other cell are the export's own (its header row, and
// what it writes for a row left as built), so that a column added to a
// file's column table changes no test. A test about the file's text itself
// (quoting, separators, line ends, a bad header) writes it literally.

#include "data/csv.h"
#include "data/datafolder.h"
#include "generators/batches.h"
#include "testsupport.h"

#include <QHash>
#include <QTemporaryDir>

#include <utility>

// Cells by column name.
using DataCells = QList<std::pair<QByteArray, QByteArray>>;

struct DataFileColumns {
    QByteArrayList Header;
    QByteArrayList Defaults; // the cells of a row left as built
};

// The columns of a data file ("places.csv", a batch's file), as the export
// writes them; none for a name that is no CSV file of the data folder.
inline const DataFileColumns &ColumnsOf(const QString &file)
{
    static const QHash<QString, DataFileColumns> files = [] {
        SiteData one;
        one.Places.append(SitePlace{});
        for (const Batch &batch : Batches) {
            SiteBatchRows &rows = RowsOf(one, batch);
            rows.Variants.append(SiteVariant{});
            rows.Pages.append(SiteKeyword{});
        }
        QHash<QString, DataFileColumns> read;
        const QTemporaryDir dir;
        if (!dir.isValid() || ExportSiteData(dir.path(), one, {}))
            return read;
        for (const QString &name : DataFileNames()) {
            const CsvText csv = ParseCsv(ReadBytes(dir.filePath(name)));
            if (name.endsWith(QStringLiteral(".csv")) && csv.ErrorLine == 0 && csv.Records.size() == 2)
                read.insert(name, {csv.Records[0].Fields, csv.Records[1].Fields});
        }
        return read;
    }();
    static const DataFileColumns none;
    const auto found = files.constFind(file);
    return found == files.cend() ? none : *found;
}

// The header row of file, fields separated by separator, no line end.
inline QByteArray DataHeader(const QString &file, char separator = ',')
{
    return CsvLine(ColumnsOf(file).Header, separator);
}

// A row of file: the cells named, as they stand (quoted or not, as the test
// writes them), and the export's own cell in every other column; no line end.
inline QByteArray DataRow(const QString &file, const DataCells &cells, char separator = ',')
{
    const DataFileColumns &columns = ColumnsOf(file);
    QByteArrayList fields;
    for (qsizetype i = 0; i < columns.Header.size(); ++i)
        fields << CsvLine({columns.Defaults.value(i)}, separator);
    for (const auto &[name, cell] : cells) {
        const qsizetype at = columns.Header.indexOf(name);
        if (at < 0)
            qFatal("%s has no column %s", qPrintable(file), name.constData());
        fields[at] = cell;
    }
    return fields.join(separator);
}
