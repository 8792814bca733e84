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

#include <initializer_list>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

const QString PlacesFile = u"places.csv"_s;
const QString TemplateFile = u"page.php"_s;
const QByteArrayList PlaceColumns{"display_name", "slug", "suffix", "sql_key", "batches"};
const QByteArrayList VariantColumns{"file_prefix", "file_infix", "title_prefix", "title_suffix"};
const QByteArrayList KeywordColumns{"title", "sql_key", "base_name"};

// What a column's cells must be.
enum Rule : unsigned {
    Free = 0,
    Required = 1, // not empty
    PhpText = 2, // goes between PHP double quotes
    NamePiece = 4, // part of a file name
    FileName = 8, // a whole file name, but for ".php"
};

QString BatchFileName(const Batch &batch)
{
    return QString::fromLatin1(batch.File.data(), static_cast<qsizetype>(batch.File.size()));
}

QString Fail(const QString &where, const QString &problem)
{
    return where + u": "_s + problem;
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
    QString Read(QByteArray &bytes) const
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
            return {};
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
    // cell meeting its column's rule.
    QString ReadCsv(const QByteArrayList &columns, std::initializer_list<unsigned> rules, QList<CsvRecord> &rows) const
    {
        QByteArray bytes;
        if (QString problem = Read(bytes); !problem.isEmpty())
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
            qsizetype column = 0;
            for (const unsigned rule : rules) {
                const QByteArray &cell = row.Fields[column];
                if (QString problem = CheckCell(cell, rule); !problem.isEmpty())
                    return Fail(Where(row.Line),
                                cell.isEmpty() ? u"%1 %2"_s.arg(QString::fromUtf8(columns[column]), problem)
                                               : u"%1 %2 %3"_s.arg(QString::fromUtf8(columns[column]),
                                                                   Quoted(QString::fromUtf8(cell)), problem));
                ++column;
            }
        }
        rows = std::move(csv.Records);
        return {};
    }

private:
    static QString CheckCell(const QByteArray &cell, unsigned rule)
    {
        if ((rule & Required) && cell.isEmpty())
            return QCoreApplication::translate("SiteData", "is empty");
        if (rule & PhpText) {
            if (QString problem = CheckPhpText(cell); !problem.isEmpty())
                return problem;
        }
        // Only a whole name can be too long or "."; the checks of the pages
        // see those.
        if (rule & NamePiece)
            return CheckNamePiece(cell);
        // How long a name may be depends on the folder the pages go to.
        if (rule & FileName)
            return CheckBaseName(cell, std::numeric_limits<qsizetype>::max());
        return {};
    }

    QString name;
    QString path;
};

QString LoadPlaces(const QString &folder, QList<SitePlace> &places)
{
    const DataFile file(folder, PlacesFile);
    QList<CsvRecord> rows;
    if (QString problem =
            file.ReadCsv(PlaceColumns, {PhpText, Required | NamePiece, NamePiece, Required | PhpText, Free}, rows);
        !problem.isEmpty())
        return problem;
    for (const CsvRecord &row : rows) {
        QStringList batches;
        for (const QByteArray &name : row.Fields[4].simplified().split(' ')) {
            if (name.isEmpty())
                continue;
            const Batch *batch = FindBatch(QString::fromUtf8(name));
            if (batch == nullptr || batch->Variants == nullptr)
                return Fail(file.Where(row.Line),
                            QCoreApplication::translate(
                                "SiteData",
                                "batches names %1, which is no batch of places; the batches that take places"
                                " are town-road and towns")
                                .arg(Quoted(QString::fromUtf8(name))));
            batches << QString::fromUtf8(name);
        }
        places.append({row.Fields[0], row.Fields[1], row.Fields[2], row.Fields[3], batches, file.At(row.Line)});
    }
    return {};
}

QString LoadVariants(const QString &folder, const Batch &batch, QList<SiteVariant> &variants)
{
    const DataFile file(folder, BatchFileName(batch));
    QList<CsvRecord> rows;
    if (QString problem = file.ReadCsv(VariantColumns, {NamePiece, NamePiece, PhpText, PhpText}, rows);
        !problem.isEmpty())
        return problem;
    for (const CsvRecord &row : rows)
        variants.append({row.Fields[0], row.Fields[1], row.Fields[2], row.Fields[3], file.At(row.Line)});
    return {};
}

QString LoadKeywords(const QString &folder, const Batch &batch, QList<SiteKeyword> &keywords)
{
    const DataFile file(folder, BatchFileName(batch));
    QList<CsvRecord> rows;
    if (QString problem =
            file.ReadCsv(KeywordColumns, {Required | PhpText, Required | PhpText, Required | FileName}, rows);
        !problem.isEmpty())
        return problem;
    for (const CsvRecord &row : rows)
        keywords.append({row.Fields[0], row.Fields[1], row.Fields[2], file.At(row.Line)});
    return {};
}

QString LoadTemplate(const QString &folder, PageTemplate &pageTemplate)
{
    const DataFile file(folder, TemplateFile);
    QByteArray bytes;
    if (QString problem = file.Read(bytes); !problem.isEmpty())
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
    return {};
}

} // namespace

MaybeFailure LoadSiteData(const QString &folder, SiteData &data)
{
    if (folder.isEmpty()) {
        data = SiteData::BuiltIn();
        return std::nullopt;
    }
    SiteData loaded;
    QString problem = LoadPlaces(folder, loaded.Places);
    for (const Batch &batch : Batches) {
        if (!problem.isEmpty())
            break;
        problem = batch.Variants ? LoadVariants(folder, batch, loaded.*batch.Variants)
                                 : LoadKeywords(folder, batch, loaded.Keywords);
    }
    if (problem.isEmpty())
        problem = LoadTemplate(folder, loaded.Template);
    if (!problem.isEmpty())
        return Failure::Plain(problem);
    data = std::move(loaded);
    return std::nullopt;
}

MaybeFailure ExportSiteData(const QString &folder, const SiteData &data,
                            const std::function<void(const QString &)> &written)
{
    if (!QDir().mkpath(folder))
        return Failure::Plain(
            QCoreApplication::translate("SiteData", "cannot create the folder \"%1\"").arg(Escaped(FullPath(folder))));

    // As spreadsheets save "CSV UTF-8": a byte-order mark, so that they read
    // the accents as UTF-8 when the file is opened again, and CR LF.
    const auto csv = [](const QByteArrayList &header, const auto &rows, const auto &fields) {
        QByteArray text("\xEF\xBB\xBF");
        text.append(CsvLine(header)).append("\r\n");
        for (const auto &row : rows)
            text.append(CsvLine(fields(row))).append("\r\n");
        return text;
    };
    QList<std::pair<QString, QByteArray>> files;
    files.append({PlacesFile, csv(PlaceColumns, data.Places, [](const SitePlace &p) {
                      return QByteArrayList{p.DisplayName, p.Slug, p.Suffix, p.SqlKey, p.Batches.join(u' ').toUtf8()};
                  })});
    for (const Batch &batch : Batches) {
        if (batch.Variants != nullptr)
            files.append({BatchFileName(batch), csv(VariantColumns, data.*batch.Variants, [](const SiteVariant &v) {
                              return QByteArrayList{v.FilePrefix, v.FileInfix, v.TitlePrefix, v.TitleSuffix};
                          })});
        else
            files.append({BatchFileName(batch), csv(KeywordColumns, data.Keywords, [](const SiteKeyword &k) {
                              return QByteArrayList{k.Title, k.SqlKey, k.BaseName};
                          })});
    }
    files.append({TemplateFile, data.Template.FileText()});

    for (const auto &[name, content] : files) {
        if (MaybeFailure failure = ReplaceFile(QDir(folder).filePath(name), content))
            return failure;
        if (written)
            written(name);
    }
    return std::nullopt;
}
