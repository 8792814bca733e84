// Reading the site's data folder: the page template, then each CSV file
// checked against its column table (datacolumns_p.h) and read into rows; or
// a workbook (.ods) with a sheet in place of each CSV file, and the template
// beside it. The data export is in dataexport.cpp.
#include "data/datafolder.h"

#include "core/escaping.h"
#include "core/fullpath.h"
#include "core/regularfile.h"
#include "core/textlines.h"
#include "core/translation.h"
#include "data/csv.h"
#include "data/datacolumns_p.h"
#include "data/textencoding_p.h"
#include "data/workbook_p.h"
#include "generators/batches.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <limits>

#include <cerrno>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace DataColumns;

namespace {

// A problem in a data file, after the place it was found: "FILE:LINE: ...".
Failure Fail(const QString &where, const QString &problem)
{
    return Failure::Plain(where + u": "_s + problem);
}

// One data file: its path as messages show it and its lines, checked.
class DataFile
{
public:
    // A file in folder; with no folder, name is the file's path as given.
    DataFile(const QString &folder, const QString &name)
        : name(name)
        , path(folder.isEmpty() ? name : QDir(folder).filePath(name))
    {}
    // A sheet of a workbook: its rows are named WORKBOOK:SHEET:ROW.
    DataFile(const QString &workbook, const QString &name, const WorkbookSheet &sheet)
        : name(name)
        , path(workbook + u':' + sheet.Name)
        , sheet(&sheet)
    {}

    QString Path() const { return path; }
    SourceLine At(int line) const { return {path, line}; }
    QString Where(int line, qsizetype column = -1) const
    {
        return column < 0 ? At(line).Text() : u"%1:%2"_s.arg(At(line).Text()).arg(column + 1);
    }

    // The file's text as UTF-8. A file with no UTF-8 byte-order mark and
    // no character of UTF-8 beyond ASCII, but bytes that are not UTF-8, is
    // Windows-1252, as a spreadsheet's plain "CSV" saves it in Brazil;
    // recoded hears its path. A file that holds UTF-8 beyond ASCII (or the
    // mark) and a byte that is not UTF-8 is refused at that byte: read as
    // Windows-1252 it would garble every accent it holds, and the pages
    // named after them. UTF-16 is refused: nothing can tell its words apart
    // from bytes that are not text; so is a file that begins with a NUL, as
    // one filled with zeros does.
    MaybeFailure Read(QByteArray &bytes, QStringList &recoded) const
    {
        FileContent content = ReadRegularFile(path, DataFileLimit);
        if (content.Missing)
            return Fail(path,
                        QCoreApplication::translate(
                            "SiteData",
                            "missing; 'landing-pages data export DIR' writes a full set of data files to"
                            " start from"));
        if (!content.Problem.isEmpty())
            return Fail(path, QCoreApplication::translate("SiteData", "cannot read: %1").arg(content.Problem));
        bytes = std::move(content.Bytes);
        // A byte-order mark, or a NUL in one of the first character's two
        // bytes, as UTF-16 gives any text that begins with a letter or a digit.
        if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")
            || (bytes.size() >= 2 && (bytes[0] == '\0') != (bytes[1] == '\0')))
            return Fail(path,
                        QCoreApplication::translate("SiteData",
                                                    "UTF-16 text, which is not read; save the file as \"CSV UTF-8\""));
        if (bytes.startsWith('\0'))
            return Fail(path,
                        QCoreApplication::translate("SiteData",
                                                    "not text: it begins with NUL bytes, as a file filled with"
                                                    " zeros does (a copy or a disk that failed)"));
        const bool marked = bytes.startsWith("\xEF\xBB\xBF");
        const Utf8Scan scan = ScanUtf8(bytes);
        if (scan.FirstBad < 0)
            return std::nullopt;
        if (!marked && !scan.MultiByte) {
            bytes = FromWindows1252(bytes).toUtf8();
            recoded << path;
            return std::nullopt;
        }
        // The line and the character in it (the mark is none), as an editor
        // counts them: what comes before the byte is sound UTF-8.
        const QByteArrayView before = QByteArrayView(bytes).first(scan.FirstBad);
        const int line = 1 + static_cast<int>(CountLineEnds(before));
        qsizetype start = std::max(before.lastIndexOf('\n'), before.lastIndexOf('\r')) + 1;
        if (start == 0 && marked)
            start = 3;
        const qsizetype column = std::count_if(before.begin() + start, before.end(),
                                               [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
        const QString byte = u"0x"_s + QString::number(static_cast<unsigned char>(bytes[scan.FirstBad]), 16).toUpper();
        return Fail(Where(line, column),
                    marked ? QCoreApplication::translate("SiteData",
                                                         "byte %1 is not UTF-8, though the file begins with the UTF-8"
                                                         " byte-order mark; correct it, or save the file as UTF-8"
                                                         " (\"CSV UTF-8\" in a spreadsheet)")
                                 .arg(byte)
                           : QCoreApplication::translate("SiteData",
                                                         "byte %1 is not UTF-8, though the file holds UTF-8 text"
                                                         " elsewhere, so it is not read as Windows-1252 either; correct"
                                                         " it, or save the file as UTF-8 (\"CSV UTF-8\" in a"
                                                         " spreadsheet)")
                                 .arg(byte));
    }

    // The rows after the header, each with its columns' fields, each cell
    // meeting its column's rule (a title's or key's, where pageTemplate puts
    // them), each turned into a row. A note names the columns ignored.
    template <typename Row, size_t N>
    MaybeFailure ReadRows(const std::array<Column<Row>, N> &columns, QList<Row> &rows, QStringList &warnings,
                          QStringList &notes, const PageTemplate &pageTemplate) const
    {
        QList<CsvRecord> records;
        if (MaybeFailure problem = sheet != nullptr ? ReadSheet(columns, records, notes, pageTemplate)
                                                    : ReadCsv(columns, records, warnings, notes, pageTemplate))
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
    // cell at fault is named whatever column it is in; the records come back
    // with their fields in the table's order. The header row tells the
    // separator: the column names hold neither a comma nor a semicolon, so
    // the one that gives more of them is the file's (the comma when neither
    // gives any). Spreadsheets add what holds no data: empty columns (an
    // empty header cell), and rows of empty cells where rows were deleted;
    // both are let be, but a cell under an empty header cell must be empty
    // too.
    template <typename Row, size_t N>
    MaybeFailure ReadCsv(const std::array<Column<Row>, N> &description, QList<CsvRecord> &rows, QStringList &warnings,
                         QStringList &notes, const PageTemplate &pageTemplate) const
    {
        const QByteArrayList columns = Header(description);
        QByteArray bytes;
        if (MaybeFailure problem = Read(bytes, warnings))
            return problem;
        const HeaderLine found = FirstLine(bytes);
        if (found.Text.isNull())
            return MapColumns(Where(1), columns, {}).Failure;
        char separator = 0;
        qsizetype most = -1;
        for (const CsvSeparator &candidate : CsvSeparators) {
            const CsvText line = ParseCsv(found.Text, candidate.Character);
            const qsizetype named = line.ErrorLine == 0 && line.Records.size() == 1
                ? NamedColumns(columns, line.Records.first().Fields)
                : 0;
            if (named > most) {
                most = named;
                separator = candidate.Character;
            }
        }
        CsvText csv = ParseCsv(bytes, separator);
        if (csv.ErrorLine > 0)
            return Fail(Where(csv.ErrorLine), csv.Error);
        const CsvRecord header = csv.Records.takeFirst();
        const ColumnMap map = MapColumns(Where(header.Line), columns, header.Fields, separator);
        if (map.Failure)
            return map.Failure;
        if (!map.Note.isEmpty())
            notes << map.Note;
        const QString shown = Quoted(QString::fromUtf8(header.Fields.first(map.Width).join(separator)));
        return CheckRecords(description, csv.Records, map, header.Fields.size(), shown, rows, pageTemplate);
    }

    // A workbook's sheet, as the records of a CSV file: the header is its
    // first row with anything in it, and a row's cells are padded with
    // empty ones to the header's width, as a spreadsheet leaves out the
    // empty cells at the end of a row. A cell the spreadsheet turned into a
    // number, a date or a truth value is refused: its text is the
    // spreadsheet's (7 for the 007 that was typed), and a page made from it
    // would be wrong without a word.
    template <typename Row, size_t N>
    MaybeFailure ReadSheet(const std::array<Column<Row>, N> &description, QList<CsvRecord> &rows,
                           QStringList &notes, const PageTemplate &pageTemplate) const
    {
        const QByteArrayList columns = Header(description);
        QList<CsvRecord> records;
        records.reserve(sheet->Rows.size());
        for (const WorkbookRow &row : sheet->Rows) {
            CsvRecord record{row.Number, {}};
            record.Fields.reserve(row.Cells.size());
            for (const WorkbookCell &cell : row.Cells)
                record.Fields << cell.Text.toUtf8();
            if (std::all_of(record.Fields.cbegin(), record.Fields.cend(),
                            [](const QByteArray &f) { return f.isEmpty(); }))
                continue;
            if (!records.isEmpty()) {
                for (qsizetype column = 0; column < row.Cells.size(); ++column) {
                    const WorkbookCell &cell = row.Cells[column];
                    if (cell.IsText())
                        continue;
                    const QString named = column < records.first().Fields.size()
                        ? QString::fromUtf8(records.first().Fields[column])
                        : QString();
                    return Fail(Where(row.Number, column),
                                QCoreApplication::translate(
                                    "SiteData",
                                    "%1 %2 is a cell of type %3, not text, so the spreadsheet may have changed what"
                                    " was typed (007 into 7); make the column's cells text (Format Cells, Text) and"
                                    " type the value again")
                                    .arg(named.isEmpty() ? QCoreApplication::translate("SiteData", "the cell")
                                                         : named,
                                         Quoted(cell.Text), cell.Type));
                }
            }
            records.append(std::move(record));
        }
        if (records.isEmpty())
            return MapColumns(Where(1), columns, {}).Failure;
        CsvRecord header = records.takeFirst();
        // A cell right of the header's last is in a column with no name,
        // as an empty header cell's is.
        qsizetype width = header.Fields.size();
        for (const CsvRecord &record : records)
            width = std::max(width, record.Fields.size());
        header.Fields.resize(width);
        for (CsvRecord &record : records)
            record.Fields.resize(width);
        const ColumnMap map = MapColumns(Where(header.Line), columns, header.Fields);
        if (map.Failure)
            return map.Failure;
        if (!map.Note.isEmpty())
            notes << map.Note;
        const QString shown = Quoted(QString::fromUtf8(header.Fields.first(map.Width).join(',')));
        return CheckRecords(description, records, map, width, shown, rows, pageTemplate);
    }

    // The records after the header row, width fields wide at most (the
    // header's), each cell checked by its column's rule; shown is the header
    // as the messages show it. Rows of empty cells are let be.
    template <typename Row, size_t N>
    MaybeFailure CheckRecords(const std::array<Column<Row>, N> &description, QList<CsvRecord> &records,
                              const ColumnMap &map, qsizetype width, const QString &shown, QList<CsvRecord> &rows,
                              const PageTemplate &pageTemplate) const
    {
        const QByteArrayList columns = Header(description);
        QList<CsvRecord> kept;
        kept.reserve(records.size());
        for (CsvRecord &row : records) {
            if (std::all_of(row.Fields.cbegin(), row.Fields.cend(), [](const QByteArray &f) { return f.isEmpty(); }))
                continue;
            if (row.Fields.size() < map.Width || row.Fields.size() > width)
                return Fail(Where(row.Line),
                            QCoreApplication::translate("SiteData", "%Ln field(s), but %1 has %2 columns: %3", nullptr,
                                                        int(row.Fields.size()))
                                .arg(name, LocaleNumber(map.Width), shown));
            for (const qsizetype unnamed : map.Unnamed) {
                if (unnamed < row.Fields.size() && !row.Fields[unnamed].isEmpty())
                    return Fail(
                        Where(row.Line, unnamed),
                        QCoreApplication::translate("SiteData",
                                                    "%1 in a column with no name in the header row; %2 has"
                                                    " %3 column(s): %4",
                                                    nullptr, int(map.Width))
                            .arg(Quoted(QString::fromUtf8(row.Fields[unnamed])), name, LocaleNumber(map.Width), shown));
            }
            QByteArrayList fields = map.Fields(row.Fields);
            for (qsizetype column = 0; column < columns.size(); ++column) {
                const QByteArray &cell = fields[column];
                if (MaybeFailure problem =
                        CheckCell(cell, description[static_cast<size_t>(column)].Rule, pageTemplate)) {
                    const QString name = QString::fromUtf8(columns[column]);
                    return Fail(Where(row.Line),
                                cell.isEmpty()
                                    ? u"%1 %2"_s.arg(name, problem->CommandLine)
                                    : u"%1 %2 %3"_s.arg(name, Quoted(QString::fromUtf8(cell)), problem->CommandLine));
                }
            }
            row.Fields = std::move(fields);
            kept.append(std::move(row));
        }
        rows = std::move(kept);
        return std::nullopt;
    }

    // The first line that is not blank, without its line end, and its
    // number; a null Text when there is none. Blank lines hold no record,
    // so the header is the first record.
    struct HeaderLine {
        QByteArray Text;
        int Line = 0;
    };
    static HeaderLine FirstLine(QByteArrayView text)
    {
        if (text.startsWith("\xEF\xBB\xBF"))
            text = text.sliced(3);
        int number = 0;
        for (const TextLine &line : TextLines(text)) {
            ++number;
            if (line.Length > 0)
                return {text.sliced(line.Start, line.Length).toByteArray(), number};
        }
        return {};
    }

    // What is wrong with a cell, worded to follow its column's name.
    static MaybeFailure CheckCell(const QByteArray &cell, unsigned rule, const PageTemplate &pageTemplate)
    {
        if ((rule & Required) && cell.isEmpty())
            return Failure::Plain(QCoreApplication::translate("SiteData", "is empty"));
        // A cell may be part of a title; the checks of the pages see whole ones.
        if (rule & (TitleText | KeyText)) {
            if (MaybeFailure problem = pageTemplate.CheckValue(
                    (rule & TitleText) ? PageTemplate::Title : PageTemplate::SqlKey, cell, false))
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
    const WorkbookSheet *sheet = nullptr;
};

template <typename Row, size_t N>
MaybeFailure LoadRows(const QString &folder, const QString &name, const std::array<Column<Row>, N> &columns,
                      QList<Row> &rows, QStringList &warnings, QStringList &notes, const PageTemplate &pageTemplate)
{
    return DataFile(folder, name).ReadRows(columns, rows, warnings, notes, pageTemplate);
}

MaybeFailure LoadTemplate(const QString &folder, PageTemplate &pageTemplate, QStringList &warnings)
{
    const DataFile file(folder, TemplateFile);
    QByteArray bytes;
    if (MaybeFailure problem = file.Read(bytes, warnings))
        return problem;
    PageTemplate::Problem problem;
    PageTemplate parsed = PageTemplate::Parse(bytes, problem);
    if (!problem.Text.isEmpty()) {
        const QString where = problem.Line == 0 ? file.Path()
            : problem.Column == 0               ? file.Where(problem.Line)
                                                : file.Where(problem.Line, problem.Column - 1);
        return Fail(where, problem.Text);
    }
    parsed.SetOrigin(file.Path());
    pageTemplate = std::move(parsed);
    return std::nullopt;
}

// A folder, or a link to one: a missing one, or anything else at the name,
// is named as such, not taken for a folder whose files are all missing.
MaybeFailure CheckFolder(const QString &folder)
{
    struct stat info {};
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0) {
        if (errno != ENOENT)
            return std::nullopt; // the files' reads say why
        return Fail(Escaped(folder),
                    QCoreApplication::translate("SiteData",
                                                "no such folder; 'landing-pages data export DIR' writes a full set"
                                                " of data files to start from"));
    }
    if (S_ISDIR(info.st_mode))
        return std::nullopt;
    return Fail(Escaped(folder),
                QCoreApplication::translate("SiteData", "it is %1, not a folder of data files")
                    .arg(FileKindText(info.st_mode)));
}

// The folder of a data folder's template: the folder itself, or a
// workbook's folder (empty for one named without a folder).
QString TemplateFolder(const QString &folder)
{
    if (!IsWorkbookPath(folder))
        return folder;
    return folder.left(folder.lastIndexOf(u'/') + 1);
}

// A data file's sheet in a workbook: its name without ".csv".
QString SheetName(const QString &file)
{
    return file.endsWith(u".csv"_s) ? file.chopped(4) : file;
}

// The sheets of the workbook at path that sheets names, read once: a missing
// workbook, or one that is no workbook, is named as such.
MaybeFailure ReadSheets(const QString &path, const QStringList &names, QList<WorkbookSheet> &sheets)
{
    FileContent content = ReadRegularFile(path, DataFileLimit);
    if (content.Missing)
        return Fail(Escaped(path),
                    QCoreApplication::translate("SiteData",
                                                "no such workbook; 'landing-pages data export FILE.ods' writes one"
                                                " of the built-in data to start from"));
    if (!content.Problem.isEmpty())
        return Fail(Escaped(path), QCoreApplication::translate("SiteData", "cannot read: %1").arg(content.Problem));
    QString problem;
    const WorkbookCodec *codec = LoadWorkbookCodec(problem);
    if (codec == nullptr)
        return Fail(Escaped(path), QCoreApplication::translate("SiteData", "cannot load the workbook module: %1")
                                       .arg(Escaped(problem)));
    problem = codec->Read(content.Bytes, names, sheets);
    if (!problem.isEmpty())
        return Fail(Escaped(path),
                    QCoreApplication::translate("SiteData", "not an OpenDocument spreadsheet (.ods) that can be read: %1")
                        .arg(Escaped(problem)));
    for (const QString &name : names) {
        if (std::none_of(sheets.cbegin(), sheets.cend(), [&name](const WorkbookSheet &s) { return s.Name == name; }))
            return Fail(Escaped(path),
                        QCoreApplication::translate("SiteData",
                                                    "no sheet named %1; the workbook needs one for each of %2, as"
                                                    " 'landing-pages data export FILE.ods' writes them")
                            .arg(Quoted(name), AndList([] {
                                     QStringList all;
                                     for (const QString &file : DataFileNames())
                                         if (file != TemplateFile)
                                             all << SheetName(file);
                                     return all;
                                 }())));
    }
    return std::nullopt;
}

} // namespace

SiteDataResult LoadSiteData(const QString &folder, SiteData &data, const DataFileChoice &files)
{
    SiteDataResult result;
    if (folder.isEmpty()) {
        data = SiteData::BuiltIn();
        return result;
    }
    using Files = DataFileChoice::Files;
    const auto reads = [&files](const Batch &batch) {
        return files.Read == Files::Every || (files.Read == Files::OneBatch && files.For == &batch);
    };
    const bool readsPlaces = files.Read == Files::Every
        || (files.Read == Files::OneBatch && files.For != nullptr && files.For->TakesPlaces());
    SiteData loaded;
    QStringList &recoded = result.Windows1252Files;
    // The template first: where it puts the title and the key tells what
    // their cells may hold. Its warning still comes last, as its file does.
    QStringList templateRecoded;
    // A workbook holds a sheet for each CSV file, named after it; those the
    // run reads are read out of it before anything else.
    const bool workbook = IsWorkbookPath(folder);
    QList<WorkbookSheet> sheets;
    MaybeFailure problem;
    if (workbook) {
        QStringList names;
        if (readsPlaces)
            names << SheetName(PlacesFile);
        for (const Batch &batch : Batches) {
            if (reads(batch))
                names << SheetName(BatchFileName(batch));
        }
        problem = ReadSheets(folder, names, sheets);
    } else {
        problem = CheckFolder(folder);
    }
    const auto load = [&](const QString &file, const auto &columns, auto &rows) {
        if (!workbook)
            return LoadRows(folder, file, columns, rows, recoded, result.Notes, loaded.Template);
        const QString name = SheetName(file);
        const WorkbookSheet &sheet =
            *std::find_if(sheets.cbegin(), sheets.cend(), [&name](const WorkbookSheet &s) { return s.Name == name; });
        return DataFile(folder, name, sheet).ReadRows(columns, rows, recoded, result.Notes, loaded.Template);
    };
    if (!problem)
        problem = LoadTemplate(TemplateFolder(folder), loaded.Template, templateRecoded);
    if (!problem && readsPlaces)
        problem = load(PlacesFile, PlaceColumns, loaded.Places);
    for (const Batch &batch : Batches) {
        if (problem)
            break;
        if (!reads(batch))
            continue;
        problem = WithBatchFile(batch, RowsOf(loaded, batch),
                                [&](auto columns, auto &rows) { return load(BatchFileName(batch), columns, rows); });
    }
    recoded << templateRecoded;
    result.Failure = problem;
    if (!problem)
        data = std::move(loaded);
    return result;
}

QStringList SiteDataResult::Warnings() const
{
    QStringList warnings;
    for (const QString &path : Windows1252Files)
        warnings << Windows1252Warning(path);
    return warnings;
}

QString Windows1252Warning(const QString &path)
{
    return path + u": "_s
        + QCoreApplication::translate("SiteData",
                                      "not UTF-8 text, so it was read as Windows-1252 (a spreadsheet's"
                                      " plain \"CSV\"); save it as \"CSV UTF-8\" to keep every character");
}

QString TemplatePath(const QString &folder)
{
    return DataFile(TemplateFolder(folder), TemplateFile).Path();
}
