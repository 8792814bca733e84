#include "data/datafolder.h"

#include "core/regularfile.h"
#include "core/replacefile.h"
#include "core/textlines.h"
#include "data/csv.h"
#include "generators/batches.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <array>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

const QString PlacesFile = u"places.csv"_s;
const QString TemplateFile = u"page.php"_s;

// What a column's cells must be.
enum Rule : unsigned {
    Free = 0,
    Required = 1, // not empty
    PhpText = 2, // goes between PHP double quotes
    NamePiece = 4, // part of a file name
    FileName = 8, // a whole file name, but for ".php"
};

// One column of a data file: its name in the header, what its cells must be,
// and the member of the row its cell is. The header check, the reading, the
// cell checks and the export all go by these tables, so a column is one row.
// A cell that is not kept as it is (a place's batches) is turned into the row
// by Read, which says what is wrong or nothing, and back by Write.
template <typename Row> struct Column {
    const char *Name;
    unsigned Rule;
    QByteArray Row::*Member;
    MaybeFailure (*Read)(const QByteArray &cell, Row &row) = nullptr;
    QByteArray (*Write)(const Row &row) = nullptr;
};

// "town-road and towns": the batches that take places, from the batch table.
QString PlaceBatchNames()
{
    QStringList names;
    for (const Batch &batch : Batches) {
        if (batch.TakesPlaces())
            names << BatchName(batch);
    }
    QString list = names.value(0);
    for (qsizetype i = 1; i < names.size(); ++i)
        list = (i + 1 < names.size() ? u"%1, %2"_s : QCoreApplication::translate("SiteData", "%1 and %2"))
                   .arg(list, names[i]);
    return list;
}

// A place's batches cell: the names of the batches that take it, separated
// by spaces.
MaybeFailure ReadBatches(const QByteArray &cell, SitePlace &place)
{
    for (const QByteArray &name : cell.simplified().split(' ')) {
        if (name.isEmpty())
            continue;
        const Batch *batch = FindBatch(QString::fromUtf8(name));
        if (batch == nullptr || !batch->TakesPlaces())
            return Failure::Plain(QCoreApplication::translate("SiteData",
                                                              "batches names %1, which is no batch of places; the"
                                                              " batches that take places are %2")
                                      .arg(Quoted(QString::fromUtf8(name)), PlaceBatchNames()));
        place.Batches << QString::fromUtf8(name);
    }
    return std::nullopt;
}

QByteArray WriteBatches(const SitePlace &place)
{
    return place.Batches.join(u' ').toUtf8();
}

const std::array<Column<SitePlace>, 5> PlaceColumns{{
    {"display_name", PhpText, &SitePlace::DisplayName},
    {"slug", Required | NamePiece, &SitePlace::Slug},
    {"suffix", NamePiece, &SitePlace::Suffix},
    {"sql_key", Required | PhpText, &SitePlace::SqlKey},
    {"batches", Free, nullptr, ReadBatches, WriteBatches},
}};

// A batch of places by pattern (town-road.csv, towns.csv).
const std::array<Column<SiteVariant>, 4> VariantColumns{{
    {"file_prefix", NamePiece, &SiteVariant::FilePrefix},
    {"file_infix", NamePiece, &SiteVariant::FileInfix},
    {"title_prefix", PhpText, &SiteVariant::TitlePrefix},
    {"title_suffix", PhpText, &SiteVariant::TitleSuffix},
}};

// A batch of one page per row (keywords.csv).
const std::array<Column<SiteKeyword>, 3> KeywordColumns{{
    {"title", Required | PhpText, &SiteKeyword::Title},
    {"sql_key", Required | PhpText, &SiteKeyword::SqlKey},
    {"base_name", Required | FileName, &SiteKeyword::BaseName},
}};

// Calls visit with the column table and the rows of batch's file, by its
// kind, so that loading and export pick them in one place.
template <typename Rows, typename Visit> auto WithBatchFile(const Batch &batch, Rows &rows, Visit visit)
{
    return batch.TakesPlaces() ? visit(VariantColumns, rows.Variants) : visit(KeywordColumns, rows.Pages);
}

template <typename Row, size_t N> QByteArrayList Header(const std::array<Column<Row>, N> &columns)
{
    QByteArrayList names;
    for (const Column<Row> &column : columns)
        names << QByteArray(column.Name);
    return names;
}

QString BatchFileName(const Batch &batch)
{
    return QString::fromLatin1(batch.File.data(), static_cast<qsizetype>(batch.File.size()));
}

// A problem in a data file, after the place it was found: "FILE:LINE: ...".
Failure Fail(const QString &where, const QString &problem)
{
    return Failure::Plain(where + u": "_s + problem);
}

// One data file: its path as messages show it and its lines, checked.
class DataFile
{
public:
    DataFile(const QString &folder, const QString &name)
        : name(name)
        , path(QDir(folder).filePath(name))
    {}

    QString Path() const { return path; }
    SourceLine At(int line) const { return {path, line}; }
    QString Where(int line, qsizetype column = -1) const
    {
        return column < 0 ? At(line).Text() : u"%1:%2"_s.arg(At(line).Text()).arg(column + 1);
    }

    // The file's bytes, which must be UTF-8 text.
    MaybeFailure Read(QByteArray &bytes) const
    {
        FileContent content = ReadRegularFile(path, DataFileLimit);
        if (content.Missing)
            return Fail(path,
                        QCoreApplication::translate(
                            "SiteData",
                            "missing; 'landing-pages data export FOLDER' writes a full set of data files to"
                            " start from"));
        if (!content.Problem.isEmpty())
            return Fail(path, QCoreApplication::translate("SiteData", "cannot read: %1").arg(content.Problem));
        bytes = std::move(content.Bytes);
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        (void)QString(utf8(bytes));
        if (!utf8.hasError())
            return std::nullopt;
        int number = 0;
        for (const TextLine &line : TextLines(bytes)) {
            ++number;
            QStringDecoder check(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
            (void)QString(check(QByteArrayView(bytes).sliced(line.Start, line.Length)));
            if (check.hasError())
                return Fail(Where(number),
                            QCoreApplication::translate(
                                "SiteData", "not UTF-8 text; save the file as UTF-8 (\"CSV UTF-8\" in a spreadsheet)"));
        }
        return Fail(path, QCoreApplication::translate("SiteData", "not UTF-8 text"));
    }

    // The rows after the header, each with exactly the columns' fields, each
    // cell meeting its column's rule, each turned into a row.
    template <typename Row, size_t N>
    MaybeFailure ReadRows(const std::array<Column<Row>, N> &columns, QList<Row> &rows) const
    {
        QList<CsvRecord> records;
        if (MaybeFailure problem = ReadCsv(columns, records))
            return problem;
        rows.reserve(records.size());
        for (const CsvRecord &record : records) {
            Row row{};
            qsizetype field = 0;
            for (const Column<Row> &column : columns) {
                const QByteArray &cell = record.Fields[field++];
                if (column.Member != nullptr)
                    row.*column.Member = cell;
                else if (MaybeFailure problem = column.Read(cell, row))
                    return Fail(Where(record.Line), problem->CommandLine);
            }
            row.Source = At(record.Line);
            rows.append(std::move(row));
        }
        return std::nullopt;
    }

private:
    // Every record is checked before any is read into a row, so the first
    // cell at fault is named whatever column it is in.
    template <typename Row, size_t N>
    MaybeFailure ReadCsv(const std::array<Column<Row>, N> &description, QList<CsvRecord> &rows) const
    {
        const QByteArrayList columns = Header(description);
        QByteArray bytes;
        if (MaybeFailure problem = Read(bytes))
            return problem;
        CsvText csv = ParseCsv(bytes);
        if (csv.ErrorLine > 0)
            return Fail(Where(csv.ErrorLine), csv.Error);
        const QString header = QString::fromUtf8(CsvLine(columns));
        if (csv.Records.isEmpty())
            return Fail(
                Where(1),
                QCoreApplication::translate("SiteData", "the header row is missing; it must be %1").arg(header));
        const CsvRecord first = csv.Records.takeFirst();
        if (first.Fields != columns)
            return Fail(Where(first.Line),
                        QCoreApplication::translate("SiteData", "the header row must be %1, not %2")
                            .arg(header, Quoted(QString::fromUtf8(CsvLine(first.Fields)))));
        for (const CsvRecord &row : csv.Records) {
            if (row.Fields.size() != columns.size())
                return Fail(Where(row.Line),
                            QCoreApplication::translate("SiteData", "%1 fields, but %2 has %3 columns: %4")
                                .arg(row.Fields.size())
                                .arg(name)
                                .arg(columns.size())
                                .arg(header));
            for (qsizetype column = 0; column < columns.size(); ++column) {
                const QByteArray &cell = row.Fields[column];
                if (MaybeFailure problem = CheckCell(cell, description[static_cast<size_t>(column)].Rule)) {
                    const QString name = QString::fromUtf8(columns[column]);
                    return Fail(Where(row.Line),
                                cell.isEmpty()
                                    ? u"%1 %2"_s.arg(name, problem->CommandLine)
                                    : u"%1 %2 %3"_s.arg(name, Quoted(QString::fromUtf8(cell)), problem->CommandLine));
                }
            }
        }
        rows = std::move(csv.Records);
        return std::nullopt;
    }

    // What is wrong with a cell, worded to follow its column's name.
    static MaybeFailure CheckCell(const QByteArray &cell, unsigned rule)
    {
        if ((rule & Required) && cell.isEmpty())
            return Failure::Plain(QCoreApplication::translate("SiteData", "is empty"));
        if (rule & PhpText) {
            if (MaybeFailure problem = CheckPhpText(cell))
                return problem;
        }
        // Only a whole name can be too long or "."; the checks of the pages
        // see those.
        if (rule & NamePiece)
            return CheckNamePiece(cell);
        // How long a name may be depends on the folder the pages go to.
        if (rule & FileName)
            return CheckBaseName(cell, std::numeric_limits<qsizetype>::max());
        return std::nullopt;
    }

    QString name;
    QString path;
};

template <typename Row, size_t N>
MaybeFailure LoadRows(const QString &folder, const QString &name, const std::array<Column<Row>, N> &columns,
                      QList<Row> &rows)
{
    return DataFile(folder, name).ReadRows(columns, rows);
}

// As spreadsheets save "CSV UTF-8": a byte-order mark, so that they read the
// accents as UTF-8 when the file is opened again, and CR LF.
template <typename Row, size_t N> QByteArray CsvFile(const std::array<Column<Row>, N> &columns, const QList<Row> &rows)
{
    QByteArray text("\xEF\xBB\xBF");
    text.append(CsvLine(Header(columns))).append("\r\n");
    QByteArrayList fields;
    for (const Row &row : rows) {
        fields.clear();
        for (const Column<Row> &column : columns)
            fields << (column.Member != nullptr ? row.*column.Member : column.Write(row));
        text.append(CsvLine(fields)).append("\r\n");
    }
    return text;
}

MaybeFailure LoadTemplate(const QString &folder, PageTemplate &pageTemplate)
{
    const DataFile file(folder, TemplateFile);
    QByteArray bytes;
    if (MaybeFailure problem = file.Read(bytes))
        return problem;
    PageTemplate::Problem problem;
    PageTemplate parsed = PageTemplate::Parse(bytes, problem);
    if (!problem.Text.isEmpty()) {
        const QString where = problem.Line == 0 ? file.Path()
            : problem.Column == 0               ? file.Where(problem.Line)
                                                : file.Where(problem.Line, problem.Column - 1);
        return Fail(where, problem.Text);
    }
    pageTemplate = std::move(parsed);
    return std::nullopt;
}

} // namespace

MaybeFailure LoadSiteData(const QString &folder, SiteData &data)
{
    if (folder.isEmpty()) {
        data = SiteData::BuiltIn();
        return std::nullopt;
    }
    SiteData loaded;
    MaybeFailure problem = LoadRows(folder, PlacesFile, PlaceColumns, loaded.Places);
    for (const Batch &batch : Batches) {
        if (problem)
            break;
        problem = WithBatchFile(batch, RowsOf(loaded, batch), [&](auto columns, auto &rows) {
            return LoadRows(folder, BatchFileName(batch), columns, rows);
        });
    }
    if (!problem)
        problem = LoadTemplate(folder, loaded.Template);
    if (problem)
        return problem;
    data = std::move(loaded);
    return std::nullopt;
}

MaybeFailure ExportSiteData(const QString &folder, const SiteData &data,
                            const std::function<void(const QString &)> &written)
{
    if (!QDir().mkpath(folder))
        return Failure::Plain(
            QCoreApplication::translate("SiteData", "cannot create the folder \"%1\"").arg(Escaped(FullPath(folder))));

    QList<std::pair<QString, QByteArray>> files;
    files.append({PlacesFile, CsvFile(PlaceColumns, data.Places)});
    for (const Batch &batch : Batches)
        files.append({BatchFileName(batch), WithBatchFile(batch, RowsOf(data, batch), [](auto columns, auto &rows) {
                          return CsvFile(columns, rows);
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
