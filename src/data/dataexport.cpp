// The data export: the site's data written as a data folder's files, each
// CSV file by its column table (datacolumns_p.h), or as one workbook with a
// sheet for each CSV file and page.php beside it; each file replaced whole.
#include "data/datafolder.h"

#include "core/escaping.h"
#include "core/fullpath.h"
#include "core/replacefile.h"
#include "data/csv.h"
#include "data/datacolumns_p.h"
#include "data/workbook_p.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace DataColumns;
using namespace Qt::StringLiterals;

namespace {

// As spreadsheets save "CSV UTF-8": a byte-order mark, so that they read the
// accents as UTF-8 when the file is opened again, and CR LF.
// A data file's header, then its rows' fields.
template <typename Row, size_t N>
QList<QByteArrayList> Records(const std::array<Column<Row>, N> &columns, const QList<Row> &rows)
{
    QList<QByteArrayList> records{Header(columns)};
    for (const Row &row : rows) {
        QByteArrayList &fields = records.emplace_back();
        for (const Column<Row> &column : columns)
            fields << (column.Member != nullptr ? row.*column.Member : column.Write(row));
    }
    return records;
}

QByteArray CsvFile(const QList<QByteArrayList> &records, char separator)
{
    QByteArray text("\xEF\xBB\xBF");
    for (const QByteArrayList &fields : records)
        text.append(CsvLine(fields, separator)).append("\r\n");
    return text;
}

WorkbookSheet Sheet(const QString &file, const QList<QByteArrayList> &records)
{
    WorkbookSheet sheet{file.endsWith(u".csv"_s) ? file.chopped(4) : file, {}};
    for (const QByteArrayList &fields : records) {
        WorkbookRow &row = sheet.Rows.emplace_back();
        row.Number = int(sheet.Rows.size());
        for (const QByteArray &field : fields)
            row.Cells.append({QString::fromUtf8(field), {}});
    }
    return sheet;
}

// The data files' records, by name: places.csv, then each batch's file.
QList<std::pair<QString, QList<QByteArrayList>>> DataRecords(const SiteData &data)
{
    QList<std::pair<QString, QList<QByteArrayList>>> files;
    files.append({PlacesFile, Records(PlaceColumns, data.Places)});
    for (const Batch &batch : Batches)
        files.append({BatchFileName(batch), WithBatchFile(batch, RowsOf(data, batch), [](auto columns, auto &rows) {
                          return Records(columns, rows);
                      })});
    return files;
}

// The workbook at path, with page.php in its folder.
MaybeFailure ExportWorkbook(const QString &path, const SiteData &data,
                            const std::function<void(const QString &)> &written)
{
    const QString folder = path.left(path.lastIndexOf(u'/') + 1);
    if (!folder.isEmpty() && !QDir().mkpath(folder))
        return Failure::Plain(
            QCoreApplication::translate("SiteData", "cannot create the folder \"%1\"").arg(Escaped(FullPath(folder))));
    QList<WorkbookSheet> sheets;
    for (const auto &[name, records] : DataRecords(data))
        sheets.append(Sheet(name, records));
    QString problem;
    const WorkbookCodec *codec = LoadWorkbookCodec(problem);
    if (codec == nullptr)
        return Failure::Plain(
            QCoreApplication::translate("SiteData", "cannot load the workbook module: %1").arg(Escaped(problem)));
    QByteArray bytes;
    problem = codec->Write(sheets, bytes);
    if (!problem.isEmpty())
        return Failure::Plain(QCoreApplication::translate("SiteData", "cannot make the workbook %1: %2")
                                  .arg(Escaped(path), Escaped(problem)));
    if (MaybeFailure failure = ReplaceFile(path, bytes))
        return failure;
    if (written)
        written(QFileInfo(path).fileName());
    const QString templatePath = folder + TemplateFile;
    if (MaybeFailure failure = ReplaceFile(templatePath, data.Template.FileText()))
        return failure;
    if (written)
        written(TemplateFile);
    return std::nullopt;
}

} // namespace

MaybeFailure ExportSiteData(const QString &folder, const SiteData &data,
                            const std::function<void(const QString &)> &written, char separator)
{
    if (IsWorkbookPath(folder))
        return ExportWorkbook(folder, data, written);
    if (!QDir().mkpath(folder))
        return Failure::Plain(
            QCoreApplication::translate("SiteData", "cannot create the folder \"%1\"").arg(Escaped(FullPath(folder))));

    QList<std::pair<QString, QByteArray>> files;
    for (const auto &[name, records] : DataRecords(data))
        files.append({name, CsvFile(records, separator)});
    files.append({TemplateFile, data.Template.FileText()});

    for (const auto &[name, content] : files) {
        if (MaybeFailure failure = ReplaceFile(QDir(folder).filePath(name), content))
            return failure;
        if (written)
            written(name);
    }
    return std::nullopt;
}
