// The data export: the site's data written as a data folder's files, each
// CSV file by its column table (datacolumns_p.h), each file replaced whole.
#include "data/datafolder.h"

#include "core/escaping.h"
#include "core/fullpath.h"
#include "core/replacefile.h"
#include "data/csv.h"
#include "data/datacolumns_p.h"

#include <QCoreApplication>
#include <QDir>

using namespace DataColumns;

namespace {

// As spreadsheets save "CSV UTF-8": a byte-order mark, so that they read the
// accents as UTF-8 when the file is opened again, and CR LF.
template <typename Row, size_t N>
QByteArray CsvFile(const std::array<Column<Row>, N> &columns, const QList<Row> &rows, char separator)
{
    QByteArray text("\xEF\xBB\xBF");
    text.append(CsvLine(Header(columns), separator)).append("\r\n");
    QByteArrayList fields;
    for (const Row &row : rows) {
        fields.clear();
        for (const Column<Row> &column : columns)
            fields << (column.Member != nullptr ? row.*column.Member : column.Write(row));
        text.append(CsvLine(fields, separator)).append("\r\n");
    }
    return text;
}

} // namespace

MaybeFailure ExportSiteData(const QString &folder, const SiteData &data,
                            const std::function<void(const QString &)> &written, char separator)
{
    if (!QDir().mkpath(folder))
        return Failure::Plain(
            QCoreApplication::translate("SiteData", "cannot create the folder \"%1\"").arg(Escaped(FullPath(folder))));

    QList<std::pair<QString, QByteArray>> files;
    files.append({PlacesFile, CsvFile(PlaceColumns, data.Places, separator)});
    for (const Batch &batch : Batches)
        files.append(
            {BatchFileName(batch), WithBatchFile(batch, RowsOf(data, batch), [separator](auto columns, auto &rows) {
                 return CsvFile(columns, rows, separator);
             })});
    files.append({TemplateFile, data.Template.FileText()});

    for (const auto &[name, content] : files) {
        if (MaybeFailure failure = ReplaceFile(QDir(folder).filePath(name), content))
            return failure;
        if (written)
            written(name);
    }
    return std::nullopt;
}
