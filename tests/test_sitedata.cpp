#include "core/escaping.h"
#include "data/csv.h"
#include "data/datafolder.h"
#include "data/workbook_p.h"
#include "datarows.h"
#include "generators/batches.h"
#include "jobs/batchrun.h"
#include "testsupport.h"

#include <QFileInfo>

#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QByteArray Credit = "https://www.example.com";

const QString PlacesCsv = u"places.csv"_s;
const QString KeywordsCsv = u"keywords.csv"_s;

// A row of places.csv or keywords.csv by its cells (datarows.h).
QByteArray PlacesLine(const DataCells &cells, char separator = ',')
{
    return DataRow(PlacesCsv, cells, separator);
}

QByteArray KeywordsLine(const DataCells &cells, char separator = ',')
{
    return DataRow(KeywordsCsv, cells, separator);
}

// A row with its last field left out: one field too few.
QByteArray OneFieldShort(const QByteArray &row)
{
    return row.left(row.lastIndexOf(','));
}

struct Written {
    QString error;
    QStringList names;
    QHash<QString, QByteArray> files;
};

// A batch and how many of its places to take (0: all), as the window's
// buttons run them.
struct BatchChoice {
    std::string_view Batch;
    int Places;
};
constexpr BatchChoice AllTowns{"towns", 0}; // 16 places, 832 pages
constexpr BatchChoice AllKeywords{"keywords", 0}; // 380 pages
constexpr BatchChoice FirstTownRoads{"town-road", TownRoadFirstPlaceCount}; // 1,216 pages
constexpr BatchChoice AllTownRoads{"town-road", 0}; // 22 places, 1,408 pages

// Writes a batch (a window button's) into a new folder under parent.
Written Generate(const QString &folder, const SiteData &data, const BatchChoice &button)
{
    Written written;
    if (!QDir().mkpath(folder))
        return {u"no folder"_s, {}, {}};
    const PageOutput output{folder, Credit, [&](const QString &name, PageOutcome) { written.names << name; }};
    const Batch *batch = FindBatch(QLatin1StringView(button.Batch.data(), qsizetype(button.Batch.size())));
    written.error = Text(GenerateBatch(output, data, *batch, button.Places));
    for (const QString &name : Entries(folder))
        written.files.insert(name, ReadBytes(folder + u'/' + name));
    return written;
}

QString Loaded(const QString &folder, SiteData &data)
{
    return Text(LoadSiteData(folder, data));
}

// The file's lines without their CR LF; the byte-order mark stays on line 1.
QByteArrayList Lines(const QString &path)
{
    QByteArrayList lines = ReadBytes(path).split('\n');
    lines.removeLast();
    for (QByteArray &line : lines)
        line.chop(1);
    return lines;
}

bool WriteLines(const QString &path, const QByteArrayList &lines)
{
    return WriteBytes(path, lines.join("\r\n") + "\r\n");
}

// Lines joined with end after each; an empty end mixes LF, CR and CR LF, in
// an order where a CR is never followed by an empty line's LF (which would
// make one CR LF of two line ends).
QByteArray Ended(const QByteArrayList &lines, const QByteArray &end)
{
    const QByteArrayList mixed{"\n", "\r", "\r\n"};
    QByteArray text;
    for (qsizetype i = 0; i < lines.size(); ++i)
        text += lines[i] + (end.isEmpty() ? mixed[i % 3] : end);
    return text;
}

// What the operator may have done to a file's columns in a spreadsheet:
// put them in another order (the reverse), named them in capitals or with a
// space on each side, added one of their own ("observações", after the
// first), left an empty one (after the second).
enum ColumnChange : unsigned {
    AsExported = 0,
    Reversed = 1,
    Capitals = 2,
    Spaced = 4,
    OwnColumn = 8,
    EmptyBetween = 16,
};

// A data file as a spreadsheet saves it: fields separated by separator, each
// quoted or only those that need it, an empty column after the last, rows of
// empty cells after the second record and at the end, lines ended by end,
// the columns changed so; a byte-order mark before UTF-8, none before
// Windows-1252, which must hold every character of the file.
struct Spreadsheet {
    char Separator;
    bool QuoteAll;
    bool Windows1252;
    bool EmptyColumn;
    bool EmptyRows;
    QByteArray End;
    unsigned Columns;
};

const QByteArray OwnColumnName = "observa\xC3\xA7\xC3\xB5"
                                 "es";

QByteArray Resaved(const QByteArray &exported, const Spreadsheet &as)
{
    const CsvText csv = ParseCsv(exported);
    if (csv.ErrorLine != 0 || csv.Records.isEmpty())
        return {};
    QByteArray emptyRow;
    QByteArrayList lines;
    for (const CsvRecord &record : csv.Records) {
        QByteArrayList fields = record.Fields;
        const bool header = lines.isEmpty();
        if (as.Columns & Reversed)
            std::reverse(fields.begin(), fields.end());
        for (QByteArray &field : fields) {
            if (header && (as.Columns & Capitals))
                field = field.toUpper();
            if (header && (as.Columns & Spaced))
                field = ' ' + field + ' ';
        }
        if (as.Columns & OwnColumn)
            fields.insert(1, header ? OwnColumnName : "nota " + QByteArray::number(lines.size()));
        if (as.Columns & EmptyBetween)
            fields.insert(2, QByteArray());
        if (as.EmptyColumn)
            fields << QByteArray();
        if (header)
            emptyRow = QByteArray(fields.size() - 1, as.Separator);
        if (as.QuoteAll) {
            for (QByteArray &field : fields)
                field = '"' + QByteArray(field).replace("\"", "\"\"") + '"';
            lines << fields.join(as.Separator);
        } else {
            lines << CsvLine(fields, as.Separator);
        }
        if (as.EmptyRows && lines.size() == 2)
            lines << emptyRow;
    }
    if (as.EmptyRows)
        lines << emptyRow;
    const QByteArray text = lines.join(as.End) + as.End;
    if (!as.Windows1252)
        return "\xEF\xBB\xBF" + text;
    const QString characters = QString::fromUtf8(text);
    const QByteArray latin1 = characters.toLatin1();
    // Windows-1252 is Latin-1 but for 0x80-0x9F, which the data must not hold.
    const bool fits = QString::fromLatin1(latin1) == characters
        && std::none_of(latin1.cbegin(), latin1.cend(), [](char c) { return uchar(c) >= 0x80 && uchar(c) < 0xA0; });
    return fits ? latin1 : QByteArray();
}

const QStringList DataFiles = DataFileNames();

// The workbook's sheets, one for each CSV file.
const QStringList Sheets{u"places"_s, u"town-road"_s, u"towns"_s, u"keywords"_s};

// Rewrites the workbook at path with change made to its sheets; says what
// went wrong, or nothing.
QString ChangeWorkbook(const QString &path, const std::function<void(QList<WorkbookSheet> &)> &change)
{
    QString problem;
    const WorkbookCodec *codec = LoadWorkbookCodec(problem);
    if (codec == nullptr)
        return problem;
    QList<WorkbookSheet> sheets;
    problem = codec->Read(ReadBytes(path), Sheets, sheets);
    if (!problem.isEmpty())
        return problem;
    change(sheets);
    QByteArray bytes;
    problem = codec->Write(sheets, bytes);
    if (!problem.isEmpty())
        return problem;
    return WriteBytes(path, bytes) ? QString() : u"cannot write "_s + path;
}

WorkbookSheet &SheetNamed(QList<WorkbookSheet> &sheets, const QString &name)
{
    return *std::find_if(sheets.begin(), sheets.end(), [&name](const WorkbookSheet &s) { return s.Name == name; });
}

// Moves a column of every row of a sheet to another place (-1: takes it out).
void MoveColumn(WorkbookSheet &sheet, qsizetype from, qsizetype to)
{
    for (WorkbookRow &row : sheet.Rows) {
        while (row.Cells.size() <= std::max(from, to))
            row.Cells.append(WorkbookCell{});
        const WorkbookCell cell = row.Cells.takeAt(from);
        if (to >= 0)
            row.Cells.insert(to, cell);
    }
}

} // namespace

Q_DECLARE_METATYPE(Spreadsheet)

class SiteDataTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        data = dir->filePath(u"data"_s);
        const ProgramRun run = RunProgram({u"data"_s, u"export"_s, data}, dir->path());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, (DataFiles.join(u'\n') + u'\n').toUtf8());
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("batch");
        QTest::addColumn<int>("pages");
        QTest::newRow("town-road") << u"Button5"_s << 1408;
        QTest::newRow("towns") << u"Button1"_s << 832;
        QTest::newRow("Button3") << u"Button3"_s << 1216;
        QTest::newRow("keywords") << u"Button2"_s << 380;
    }

    // Exported files give the built-in pages: the same names in the same
    // order, the same bytes.
    void roundTrip()
    {
        QFETCH(QString, batch);
        QFETCH(int, pages);
        const QHash<QString, BatchChoice> buttons{{u"Button1"_s, AllTowns},
                                                  {u"Button2"_s, AllKeywords},
                                                  {u"Button3"_s, FirstTownRoads},
                                                  {u"Button5"_s, AllTownRoads}};
        SiteData files;
        QCOMPARE(Loaded(data, files), QString());
        const Written builtIn = Generate(dir->filePath(u"built-in"_s), SiteData::BuiltIn(), buttons[batch]);
        const Written fromFiles = Generate(dir->filePath(u"files"_s), files, buttons[batch]);
        QCOMPARE(builtIn.error, QString());
        QCOMPARE(fromFiles.error, QString());
        QCOMPARE(builtIn.names.size(), pages);
        QCOMPARE(fromFiles.names, builtIn.names);
        QVERIFY(fromFiles.files == builtIn.files);
    }

    // Every row of the batch table has its file in the export, and the files
    // give its built-in pages back: a new batch cannot be left out of the
    // data folder.
    void everyBatchRoundTrips()
    {
        SiteData files;
        QCOMPARE(Loaded(data, files), QString());
        for (const Batch &batch : Batches) {
            const QString name = BatchName(batch);
            QVERIFY2(QFileInfo(data + u'/' + QString::fromLatin1(batch.File)).isFile(), qPrintable(name));
            CheckedPages builtIn;
            CheckedPages fromFiles;
            QVERIFY(!PrepareBatch(SiteData::BuiltIn(), batch, 0, QString(), builtIn));
            QVERIFY(!PrepareBatch(files, batch, 0, QString(), fromFiles));
            QVERIFY2(builtIn.Count() > 0, qPrintable(name));
            QCOMPARE(fromFiles.Count(), builtIn.Count());
            for (qsizetype i = 0; i < builtIn.Count(); ++i) {
                const Page expected = builtIn.At(i);
                const Page actual = fromFiles.At(i);
                QCOMPARE(fromFiles.FileName(i), expected.BaseName + ".php");
                QCOMPARE(actual.Title, expected.Title);
                QCOMPARE(actual.SqlKey, expected.SqlKey);
                QCOMPARE(actual.BaseName, expected.BaseName);
            }
        }
    }

    // A place appended for town-road only adds its 64 pages at the end of
    // town-road and leaves towns as it was.
    // An exported workbook, and one changed as a spreadsheet would: read
    // back, it gives the built-in pages byte for byte, or a failure that
    // names the sheet and the row (said follows the workbook's path).
    void workbook_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("said");
        QTest::newRow("exported") << QString() << QString();
        // Typed into a cell of a spreadsheet's own type, 007 becomes 7.
        QTest::newRow("number cell") << u"number"_s
                                     << u":places:2:4: sql_key \"7\" is a cell of type float, not text, so the"
                                        " spreadsheet may have changed what was typed (007 into 7); make the column's"
                                        " cells text (Format Cells, Text) and type the value again"_s;
        QTest::newRow("missing sheet") << u"no towns"_s << u": no sheet named \"towns\""_s;
        QTest::newRow("missing column") << u"no slug"_s << u":places:1: "_s;
        // Columns are found by name: one of the operator's is let be, with a
        // note, and the order is the spreadsheet's.
        QTest::newRow("extra column") << u"notes"_s << QString();
        QTest::newRow("columns reordered") << u"reordered"_s << QString();
        QTest::newRow("cell right of the header")
            << u"unnamed"_s << u":places:2:6: \"ligar antes\" in a column with no name in the header row"_s;
        // A row of empty cells is let be, but counted: the rows keep the
        // spreadsheet's numbers.
        QTest::newRow("empty row") << u"empty row"_s << u":keywords:4: title is empty"_s;
    }

    void workbook()
    {
        QFETCH(QString, change);
        QFETCH(QString, said);
        const QString path = dir->filePath(u"site.ods"_s);
        const ProgramRun run = RunProgram({u"data"_s, u"export"_s, path}, dir->path());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QByteArray("site.ods\npage.php\n"));
        QCOMPARE(ReadBytes(dir->filePath(u"page.php"_s)), ReadBytes(data + u"/page.php"_s));
        QCOMPARE(ChangeWorkbook(path,
                                [&change](QList<WorkbookSheet> &sheets) {
                                    WorkbookSheet &places = SheetNamed(sheets, u"places"_s);
                                    if (change == u"number") {
                                        places.Rows[1].Cells[3] = WorkbookCell{u"7"_s, u"float"_s};
                                    } else if (change == u"no towns") {
                                        sheets.removeIf([](const WorkbookSheet &s) { return s.Name == u"towns"; });
                                    } else if (change == u"no slug") {
                                        MoveColumn(places, 1, -1);
                                    } else if (change == u"notes") {
                                        places.Rows[0].Cells.append(WorkbookCell{u"observações"_s, {}});
                                        places.Rows[1].Cells.resize(5);
                                        places.Rows[1].Cells.append(WorkbookCell{u"ligar antes"_s, {}});
                                    } else if (change == u"unnamed") {
                                        places.Rows[1].Cells.resize(5);
                                        places.Rows[1].Cells.append(WorkbookCell{u"ligar antes"_s, {}});
                                    } else if (change == u"reordered") {
                                        MoveColumn(places, 0, 3);
                                    } else if (change == u"empty row") {
                                        WorkbookSheet &keywords = SheetNamed(sheets, u"keywords"_s);
                                        keywords.Rows.insert(2, WorkbookRow{0, {WorkbookCell{}, WorkbookCell{}}});
                                        keywords.Rows[3].Cells[0] = WorkbookCell{};
                                    }
                                }),
                 QString());
        SiteData read;
        const SiteDataResult loaded = LoadSiteData(path, read);
        const QString problem = Text(loaded);
        if (!said.isEmpty()) {
            QVERIFY2(problem.startsWith(path + said), qPrintable(problem));
            if (change == u"no slug")
                QVERIFY2(problem.contains(u"slug"_s), qPrintable(problem));
            return;
        }
        QCOMPARE(problem, QString());
        QCOMPARE(loaded.Notes.size(), change == u"notes" ? 1 : 0);
        if (change == u"notes")
            QVERIFY2(loaded.Notes.first().startsWith(path + u":places:1: "_s)
                         && loaded.Notes.first().contains(u"\"observações\""_s),
                     qPrintable(loaded.Notes.first()));
        for (const BatchChoice &choice : {AllTownRoads, AllTowns, AllKeywords}) {
            const QString name = QString::fromLatin1(choice.Batch.data(), qsizetype(choice.Batch.size()));
            const Written builtIn = Generate(dir->filePath(u"built-in/"_s + name), SiteData::BuiltIn(), choice);
            const Written fromWorkbook = Generate(dir->filePath(u"workbook/"_s + name), read, choice);
            QCOMPARE(fromWorkbook.error, QString());
            QCOMPARE(fromWorkbook.names, builtIn.names);
            QVERIFY(fromWorkbook.files == builtIn.files);
        }
    }

    // Opened and saved again by LibreOffice, which writes a cell's leading
    // and doubled spaces as <text:s/>, the workbook gives the same pages.
    // The export saved again by LibreOffice 7.4 once, kept as a fixture so
    // that the case runs where LibreOffice is not installed; and, where it
    // is, saved again now.
    void workbookThroughLibreOffice_data()
    {
        QTest::addColumn<bool>("now");
        QTest::newRow("saved by LibreOffice 7.4") << false;
        QTest::newRow("saved by this machine's LibreOffice") << true;
    }

    void workbookThroughLibreOffice()
    {
        QFETCH(bool, now);
        const QString path = dir->filePath(u"site.ods"_s);
        QCOMPARE(RunProgram({u"data"_s, u"export"_s, path}, dir->path()).status, 0);
        const QString saved = dir->filePath(u"saved"_s);
        QVERIFY(QDir().mkpath(saved));
        QVERIFY(QFile::copy(dir->filePath(u"page.php"_s), saved + u"/page.php"_s));
        if (!now) {
            QVERIFY(QFile::copy(QStringLiteral(LANDING_PAGES_FIXTURES "/site-saved-by-libreoffice.ods"),
                                saved + u"/site.ods"_s));
            ReadBack(saved + u"/site.ods"_s);
            return;
        }
        const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
        if (soffice.isEmpty())
            QSKIP("soffice (LibreOffice) is not installed");
        QProcess office;
        // A profile of its own: another LibreOffice running, or none set up
        // for this user, must not stop the conversion.
        office.start(soffice, {u"-env:UserInstallation=file://"_s + dir->filePath(u"profile"_s), u"--headless"_s,
                               u"--convert-to"_s, u"ods"_s, u"--outdir"_s, saved, path});
        QVERIFY(office.waitForFinished(120000));
        QCOMPARE(office.exitCode(), 0);
        QVERIFY(ReadBytes(saved + u"/site.ods"_s) != ReadBytes(path));
        ReadBack(saved + u"/site.ods"_s);
    }

    // A damaged workbook is refused, saying why, and soon: a content.xml
    // whose compressed bytes cannot be unpacked once kept the reader asking
    // for more without end.
    void damagedWorkbook_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("said");
        QTest::newRow("not a zip archive") << u"not a zip"_s << u"not a zip archive"_s;
        QTest::newRow("content.xml that cannot be unpacked")
            << u"content.xml"_s << u"cannot unpack content.xml (zip error"_s;
    }

    void damagedWorkbook()
    {
        QFETCH(QString, damage);
        QFETCH(QString, said);
        const QString path = dir->filePath(u"site.ods"_s);
        QVERIFY(!ExportSiteData(path, SiteData::BuiltIn(), {}));
        QByteArray bytes = ReadBytes(path);
        if (damage == u"not a zip") {
            bytes = "PK\x03\x04 and no more";
        } else {
            // The local header of content.xml (30 bytes, then the name and
            // an extra field), deflated; the first byte of its data made a
            // block of the type deflate reserves, which no reader unpacks.
            const qsizetype name = bytes.indexOf("content.xml");
            QVERIFY(name >= 30);
            const qsizetype header = name - 30;
            QVERIFY(bytes.sliced(header).startsWith("PK\x03\x04"));
            const auto word = [&bytes, header](qsizetype at) {
                return static_cast<unsigned char>(bytes[header + at])
                    | static_cast<unsigned char>(bytes[header + at + 1]) << 8;
            };
            QCOMPARE(word(8), 8); // deflated
            bytes[name + word(26) + word(28)] = '\x07';
        }
        QVERIFY(WriteBytes(path, bytes));
        SiteData read;
        const QString problem = Text(LoadSiteData(path, read));
        QVERIFY2(problem.startsWith(path + u": not an OpenDocument spreadsheet (.ods) that can be read: "_s + said),
                 qPrintable(problem));
    }


    void appendedPlace()
    {
        QByteArrayList places = Lines(data + u"/places.csv"_s);
        places << PlacesLine(
            {{"display_name", "Mairinque"}, {"slug", "Mairinque"}, {"sql_key", "Mairinque"}, {"batches", "town-road"}});
        QVERIFY(WriteLines(data + u"/places.csv"_s, places));
        SiteData files;
        QCOMPARE(Loaded(data, files), QString());

        const Written road = Generate(dir->filePath(u"road"_s), files, AllTownRoads);
        const Written builtInRoad = Generate(dir->filePath(u"built-in-road"_s), SiteData::BuiltIn(), AllTownRoads);
        QCOMPARE(road.error, QString());
        QCOMPARE(road.names.size(), 1408 + 64);
        QCOMPARE(road.names.mid(0, 1408), builtInRoad.names);
        QCOMPARE(road.names.at(1408), u"chacara-a-venda-Mairinque-a1.php"_s);
        QCOMPARE(road.names.last(), u"imobiliarias-Mairinque.php"_s);
        QVERIFY(road.files.value(u"imobiliarias-Mairinque.php"_s).contains("$chave = \"imobiliarias Mairinque\";"));

        const Written towns = Generate(dir->filePath(u"towns"_s), files, AllTowns);
        const Written builtInTowns = Generate(dir->filePath(u"built-in-towns"_s), SiteData::BuiltIn(), AllTowns);
        QCOMPARE(towns.names, builtInTowns.names);
        QVERIFY(towns.files == builtInTowns.files);
    }

    // A template saved without the mark and with LF line ends, and no line
    // end after its last line, gives the same pages.
    void templateWithLfAndNoMark()
    {
        QByteArray text = ReadBytes(data + u"/page.php"_s);
        QVERIFY(text.startsWith("\xEF\xBB\xBF<?php\r\n"));
        text = text.mid(3).replace("\r\n", "\n");
        text.chop(1);
        QVERIFY(WriteBytes(data + u"/page.php"_s, text));
        SiteData files;
        QCOMPARE(Loaded(data, files), QString());
        const Written fromFiles = Generate(dir->filePath(u"files"_s), files, AllKeywords);
        const Written builtIn = Generate(dir->filePath(u"built-in"_s), SiteData::BuiltIn(), AllKeywords);
        QCOMPARE(fromFiles.error, QString());
        QVERIFY(fromFiles.files == builtIn.files);
    }

    void spreadsheetForms_data()
    {
        QTest::addColumn<Spreadsheet>("as");
        QTest::newRow("CSV UTF-8, commas, CR LF") << Spreadsheet{',', false, false, false, false, "\r\n", AsExported};
        QTest::newRow("CSV UTF-8, commas, LF") << Spreadsheet{',', false, false, false, false, "\n", AsExported};
        QTest::newRow("semicolons") << Spreadsheet{';', false, false, false, false, "\r\n", AsExported};
        QTest::newRow("every field quoted") << Spreadsheet{',', true, false, false, false, "\n", AsExported};
        QTest::newRow("semicolons, every field quoted")
            << Spreadsheet{';', true, false, false, false, "\r\n", AsExported};
        QTest::newRow("Windows-1252") << Spreadsheet{',', false, true, false, false, "\r\n", AsExported};
        QTest::newRow("trailing empty column") << Spreadsheet{',', false, false, true, false, "\r\n", AsExported};
        QTest::newRow("rows of empty cells") << Spreadsheet{',', false, false, false, true, "\n", AsExported};
        // Excel's plain "CSV" in a Brazilian setting, after deleted rows.
        QTest::newRow("pt-BR plain CSV") << Spreadsheet{';', false, true, true, true, "\r\n", AsExported};
        // Columns are found by name in the header row.
        QTest::newRow("columns reordered") << Spreadsheet{',', false, false, false, false, "\r\n", Reversed};
        QTest::newRow("names in capitals") << Spreadsheet{',', false, false, false, false, "\r\n", Capitals};
        QTest::newRow("names with spaces around, quoted")
            << Spreadsheet{';', true, false, false, false, "\r\n", Spaced};
        QTest::newRow("a column of the operator's") << Spreadsheet{',', false, false, false, false, "\r\n", OwnColumn};
        QTest::newRow("an empty column between") << Spreadsheet{',', false, false, true, true, "\n", EmptyBetween};
        QTest::newRow("semicolons, reordered, capitals, own column")
            << Spreadsheet{';', false, false, false, false, "\r\n", Reversed | Capitals | OwnColumn};
        QTest::newRow("pt-BR plain CSV, every change") << Spreadsheet{
            ';', false, true, true, true, "\r\n", Reversed | Capitals | Spaced | OwnColumn | EmptyBetween};
    }

    // A data folder re-saved by a spreadsheet in any of these forms gives the
    // built-in pages byte for byte; each file read as Windows-1252 is warned
    // of once, by its path, and each file with a column of the operator's has
    // one note that names it.
    void spreadsheetForms()
    {
        QFETCH(Spreadsheet, as);
        QStringList expectedWarnings;
        QStringList noted;
        for (const QString &name : DataFiles) {
            if (!name.endsWith(u".csv"_s))
                continue;
            const QString path = data + u'/' + name;
            const QByteArray text = Resaved(ReadBytes(path), as);
            QVERIFY2(!text.isEmpty(), qPrintable(name));
            QVERIFY(WriteBytes(path, text));
            if (as.Windows1252 && std::any_of(text.cbegin(), text.cend(), [](char c) { return uchar(c) >= 0x80; }))
                expectedWarnings << path;
            if (as.Columns & OwnColumn)
                noted << path;
        }
        SiteData files;
        const SiteDataResult loaded = LoadSiteData(data, files);
        QCOMPARE(Text(loaded), QString());
        QStringList warned;
        for (const QString &warning : loaded.Warnings())
            warned << warning.section(u": "_s, 0, 0);
        QCOMPARE(warned, expectedWarnings);
        QCOMPARE(loaded.Notes.size(), noted.size());
        for (qsizetype i = 0; i < noted.size(); ++i) {
            const QString &note = loaded.Notes[i];
            QVERIFY2(note.startsWith(noted[i] + u":1: ignored 1 column"_s), qPrintable(note));
            QVERIFY2(note.endsWith(u": \"observações\""_s), qPrintable(note));
        }
        QVERIFY(!as.Windows1252 || expectedWarnings.contains(data + u"/places.csv"_s));
        for (const BatchChoice &button : {AllTownRoads, AllKeywords}) {
            const QString tag = QString::fromLatin1(button.Batch.data(), qsizetype(button.Batch.size()));
            const Written fromFiles = Generate(dir->filePath(u"files-"_s + tag), files, button);
            const Written builtIn = Generate(dir->filePath(u"built-in-"_s + tag), SiteData::BuiltIn(), button);
            QCOMPARE(fromFiles.error, QString());
            QCOMPARE(fromFiles.names, builtIn.names);
            QVERIFY(fromFiles.files == builtIn.files);
        }
    }

    // Windows-1252 where it differs from Latin-1: the euro sign, dashes and
    // curly quotes come out as their characters.
    void windows1252Characters()
    {
        QVERIFY(WriteBytes(data + u"/keywords.csv"_s,
                           DataHeader(KeywordsCsv, ';') + "\r\n"
                               + KeywordsLine({{"title",
                                                "\x93"
                                                "Ch\xE1"
                                                "cara\x94 \x96 \x80 100"},
                                               {"sql_key",
                                                "Ch\xE1"
                                                "cara"},
                                               {"base_name", "chacara"}},
                                              ';')
                               + "\r\n"));
        SiteData files;
        const SiteDataResult loaded = LoadSiteData(data, files);
        QCOMPARE(Text(loaded), QString());
        QCOMPARE(loaded.Warnings().size(), 1);
        QVERIFY(loaded.Warnings().first().startsWith(data + u"/keywords.csv: "_s));
        const QList<SiteKeyword> pages = files.BatchRows.value(u"keywords"_s).Pages;
        QCOMPARE(pages.size(), 1);
        QCOMPARE(QString::fromUtf8(pages.first().Title), u"\u201CChácara\u201D \u2013 \u20AC 100"_s);
    }

    void filesChosen_data()
    {
        QTest::addColumn<QString>("batch"); // empty: the template alone; "*": every file
        QTest::addColumn<QStringList>("read");
        QTest::addColumn<QString>("unread"); // made unreadable, which must not matter
        QTest::newRow("every file") << u"*"_s
                                    << QStringList{u"places.csv"_s, u"town-road.csv"_s, u"towns.csv"_s,
                                                   u"keywords.csv"_s, u"page.php"_s}
                                    << QString();
        QTest::newRow("town-road") << u"town-road"_s << QStringList{u"places.csv"_s, u"town-road.csv"_s, u"page.php"_s}
                                   << u"towns.csv"_s;
        QTest::newRow("towns") << u"towns"_s << QStringList{u"places.csv"_s, u"towns.csv"_s, u"page.php"_s}
                               << u"keywords.csv"_s;
        QTest::newRow("keywords") << u"keywords"_s << QStringList{u"keywords.csv"_s, u"page.php"_s} << u"places.csv"_s;
        QTest::newRow("template alone") << QString() << QStringList{u"page.php"_s} << u"town-road.csv"_s;
    }

    // A run reads only the files it makes its pages of: every file saved
    // as Windows-1252, it warns of those it read and no other, and a file
    // it does not read cannot stop it.
    void filesChosen()
    {
        QFETCH(QString, batch);
        QFETCH(QStringList, read);
        QFETCH(QString, unread);
        for (const QString &name : DataFiles) {
            const QString path = data + u'/' + name;
            QByteArray bytes = ReadBytes(path);
            if (bytes.startsWith("\xEF\xBB\xBF"))
                bytes.remove(0, 3);
            QVERIFY(WriteBytes(path, QString::fromUtf8(bytes).toLatin1()));
        }
        if (!unread.isEmpty())
            QVERIFY(WriteBytes(data + u'/' + unread, "not,the,header\n"));
        DataFileChoice files{DataFileChoice::Files::TemplateOnly};
        if (batch == u"*"_s)
            files = {};
        else if (!batch.isEmpty())
            files = DataFileChoice::OfBatch(*FindBatch(batch));
        SiteData loaded;
        const SiteDataResult result = LoadSiteData(data, loaded, files);
        QCOMPARE(Text(result), QString());
        QStringList expected;
        for (const QString &name : read)
            expected << data + u'/' + name;
        QCOMPARE(result.Windows1252Files, expected);
        QCOMPARE(result.Warnings().size(), read.size());
        QVERIFY(result.Warnings().first().startsWith(expected.first() + u": not UTF-8 text"_s));
    }

    // Each kind of file (a CSV file, the template) in each encoding it may
    // come in: read as it is, read as Windows-1252 with one warning, or
    // refused where the fault is. A stray byte goes after the second
    // character of line 3, so the message names line 3, character 3.
    void encodings_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("said"); // empty: read; "warning": read with the warning; else the refusal's start
        for (const QString &file : {u"places.csv"_s, u"keywords.csv"_s, u"page.php"_s}) {
            const auto row = [&](const QString &encoding, const QString &said) {
                QTest::addRow("%s, %s", qPrintable(file), qPrintable(encoding)) << file << encoding << said;
            };
            row(u"UTF-8 with its mark"_s, {});
            row(u"UTF-8 without a mark"_s, {});
            row(u"ASCII"_s, {});
            row(u"Windows-1252"_s, u"warning"_s);
            row(u"UTF-8 and a stray byte"_s,
                file + u":3:3: byte 0xED is not UTF-8, though the file holds UTF-8 text elsewhere"_s);
            row(u"the mark and a stray byte"_s,
                file + u":3:3: byte 0xED is not UTF-8, though the file begins with the UTF-8 byte-order mark"_s);
            row(u"UTF-16 with its mark"_s, file + u": UTF-16 text"_s);
            row(u"zeros"_s, file + u": not text: it begins with NUL bytes"_s);
        }
    }

    void encodings()
    {
        QFETCH(QString, file);
        QFETCH(QString, encoding);
        QFETCH(QString, said);
        const QString path = data + u'/' + file;
        const QByteArray exported = ReadBytes(path);
        QVERIFY(exported.startsWith("\xEF\xBB\xBF"));
        const QString text = QString::fromUtf8(exported.mid(3));
        // Every file holds accents somewhere: "Ibiúna", the template's "conexão".
        QVERIFY(text.toLatin1() != text.toUtf8());
        QByteArray bytes;
        if (encoding == "UTF-8 with its mark"_L1) {
            bytes = exported;
        } else if (encoding == "UTF-8 without a mark"_L1) {
            bytes = text.toUtf8();
        } else if (encoding == "ASCII"_L1) {
            QString plain = text.normalized(QString::NormalizationForm_D);
            plain.removeIf([](QChar c) { return c.unicode() >= 0x80; });
            bytes = plain.toLatin1();
        } else if (encoding == "Windows-1252"_L1) {
            bytes = text.toLatin1();
            QCOMPARE(QString::fromLatin1(bytes), text);
        } else if (encoding.contains(u"stray"_s)) {
            QByteArrayList lines = exported.mid(3).split('\n');
            lines[2].insert(QString::fromUtf8(lines[2]).first(2).toUtf8().size(), '\xED');
            bytes = (encoding.contains(u"mark"_s) ? "\xEF\xBB\xBF" : "") + lines.join('\n');
        } else if (encoding == "UTF-16 with its mark"_L1) {
            bytes = "\xFF\xFE"
                + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * qsizetype(sizeof(char16_t)));
        } else {
            bytes = QByteArray(exported.size(), '\0');
        }
        QVERIFY(WriteBytes(path, bytes));
        SiteData files;
        const SiteDataResult loaded = LoadSiteData(data, files);
        if (said.isEmpty() || said == "warning"_L1) {
            QCOMPARE(Text(loaded), QString());
            QCOMPARE(loaded.Warnings().size(), said.isEmpty() ? 0 : 1);
            QVERIFY(
                said.isEmpty()
                || loaded.Warnings().first().startsWith(path + u": not UTF-8 text, so it was read as Windows-1252"_s));
            // Read as what it is, the file gives the built-in pages.
            if (encoding != "ASCII"_L1) {
                const Written fromFiles = Generate(dir->filePath(u"files"_s), files, AllKeywords);
                const Written builtIn = Generate(dir->filePath(u"built-in"_s), SiteData::BuiltIn(), AllKeywords);
                QCOMPARE(fromFiles.error, QString());
                QVERIFY(fromFiles.files == builtIn.files);
            }
        } else {
            const QString problem = Text(loaded);
            QVERIFY2(problem.startsWith(data + u'/' + said), qPrintable(problem));
        }
    }

    // Every byte of 0x80-0x9F as Windows-1252 reads it: 27 characters, and
    // the five bytes it leaves undefined as the C1 control characters of the
    // same value, which a cell refuses as any control character.
    void windows1252HighBytes_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("character"); // 0: refused
        const int characters[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
        for (int byte = 0x80; byte < 0xA0; ++byte)
            QTest::addRow("0x%X", byte) << byte << characters[byte - 0x80];
    }

    void windows1252HighBytes()
    {
        QFETCH(int, byte);
        QFETCH(int, character);
        const QByteArray title = "Ch\xE1" + QByteArray(1, char(byte)) + "cara";
        QVERIFY(WriteBytes(data + u"/keywords.csv"_s,
                           DataHeader(KeywordsCsv) + "\r\n"
                               + KeywordsLine({{"title", title}, {"sql_key", "k"}, {"base_name", "chacara"}})
                               + "\r\n"));
        SiteData files;
        const SiteDataResult loaded = LoadSiteData(data, files);
        const QString expected = u"Chá"_s + QString(QChar(character == 0 ? byte : character)) + u"cara"_s;
        if (character == 0) {
            QCOMPARE(Text(loaded),
                     u"%1/keywords.csv:2: title %2 must not contain control characters, such as a tab,"
                     " a line break or an escape"_s.arg(data, Quoted(expected)));
            return;
        }
        QCOMPARE(Text(loaded), QString());
        QCOMPARE(QString::fromUtf8(files.BatchRows.value(u"keywords"_s).Pages.first().Title), expected);
    }

    // A placeholder's value must stand unchanged where the template puts it:
    // each context refuses the characters that would end or leave it, with
    // the cell's file and line; a value it takes is written byte for byte.
    // A placeholder where no value can stand is refused in the template.
    // The line under test is the template's line 17, after the first PHP
    // block (line 2, the title's own, holds none).
    void templateContexts_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("title");
        // Empty: the page holds the line with the title in it. "page.php:..."
        // the template is refused there; else the title is refused, saying so.
        QTest::addColumn<QString>("said");
        const auto row = [](const char *tag, const QByteArray &line, const QByteArray &title, const QString &said) {
            QTest::newRow(tag) << line << title << said;
        };
        const QByteArray text = "<p>{{title}}</p>";
        row("HTML text, <", text, "a <b> c", u"\"<\": DATA/page.php:17 puts {{title}} in HTML text"_s);
        row("HTML text, &", text, "a &amp; c", u"\"&\": DATA/page.php:17 puts {{title}} in HTML text"_s);
        row("HTML text, <?php", "<title>{{title}}</title>", "<?php system('id'); ?>", u"\"<?\" or \"?>\""_s);
        row("HTML text, C1 control", text, "a \xC2\x81 c", u"control characters"_s);
        row("HTML text takes", text, "Santa B\xC3\xA1rbara d'Oeste \"$1\" \\ >", {});
        const QByteArray comment = "<!-- {{title}} -->";
        row("HTML comment, >", comment, "a -> b", u"\">\": DATA/page.php:17 puts {{title}} in an HTML comment"_s);
        row("HTML comment, <", comment, "a <!-- b", u"\"<\": DATA/page.php:17 puts {{title}} in an HTML comment"_s);
        row("HTML comment takes", comment, "a & 'b' \"c\" $d", {});
        const QByteArray doubleQuoted = "<a title=\"{{title}}\" href=\"/\">x</a>";
        const QString inDouble = u": DATA/page.php:17 puts {{title}} in an HTML attribute between double quotes"_s;
        row("attribute \"\", double quote", doubleQuoted, "a \"b", u"a double quote"_s + inDouble);
        row("attribute \"\", <", doubleQuoted, "a <b", u"\"<\""_s + inDouble);
        row("attribute \"\", &", doubleQuoted, "a &b", u"\"&\""_s + inDouble);
        row("attribute \"\" takes", doubleQuoted, "it's $1 \\ > ok", {});
        const QByteArray singleQuoted = "<a title='{{title}}'>x</a>";
        row("attribute '', single quote", singleQuoted, "d'Oeste",
            u"a single quote: DATA/page.php:17 puts {{title}} in an HTML attribute between single quotes"_s);
        row("attribute '' takes", singleQuoted, "say \"hi\"", {});
        const QByteArray unquoted = "<a title={{title}}>x</a>";
        const QString inUnquoted = u": DATA/page.php:17 puts {{title}} in an HTML attribute without quotes"_s;
        row("attribute unquoted, space", unquoted, "a b", u"a space"_s + inUnquoted);
        row("attribute unquoted, =", unquoted, "a=b", u"\"=\""_s + inUnquoted);
        row("attribute unquoted, `", unquoted, "a`b", u"a backquote"_s + inUnquoted);
        row("attribute unquoted, >", unquoted, "a>b", u"\">\""_s + inUnquoted);
        row("attribute unquoted takes", unquoted, "Ibi\xC3\xBAna-a3", {});
        // PHP runs first: an island inside the attribute leaves it as it was.
        row("attribute after a PHP island", "<a title=\"<?php echo 1; ?>{{title}}\">x</a>", "a \"b",
            u"a double quote"_s + inDouble);
        const QByteArray phpDouble = "<?php $t = \"{{title}}\"; ?>";
        const QString inPhpDouble = u": DATA/page.php:17 puts {{title}} between PHP double quotes"_s;
        row("PHP \"\", double quote", phpDouble, "a \"b", u"a double quote"_s + inPhpDouble);
        row("PHP \"\", backslash", phpDouble, "a \\b", u"a backslash"_s + inPhpDouble);
        row("PHP \"\", dollar", phpDouble, "a $b", u"a dollar sign"_s + inPhpDouble);
        row("PHP \"\", ?>", phpDouble, "a ?> b", u"\"<?\" or \"?>\""_s);
        row("PHP \"\" takes", phpDouble, "it's <b> & {c}", {});
        const QByteArray phpSingle = "<?php $t = '{{title}}'; ?>";
        const QString inPhpSingle = u": DATA/page.php:17 puts {{title}} between PHP single quotes"_s;
        row("PHP '', single quote", phpSingle, "Santa B\xC3\xA1rbara d'Oeste", u"a single quote"_s + inPhpSingle);
        row("PHP '', backslash", phpSingle, "a\\", u"a backslash"_s + inPhpSingle);
        row("PHP '' takes", phpSingle, "say \"$x\" <b> &", {});
        // "?>" ends PHP in a line comment, not in a string or a block comment.
        row("?> in a PHP string", "<?php $a = \"?>\"; $t = '{{title}}'; ?>", "d'Oeste",
            u"a single quote"_s + inPhpSingle);
        row("?> in a block comment", "<?php /* ?> */ $t = '{{title}}'; ?>", "d'Oeste",
            u"a single quote"_s + inPhpSingle);
        row("?> in a line comment", "<?php // ?> <p>{{title}}</p>", "a & b",
            u"\"&\": DATA/page.php:17 puts {{title}} in HTML text"_s);
        // Where no value can stand unchanged: the template's line and column.
        row("PHP code", "<?php $t = {{title}}; ?>", "a", u"page.php:17:12: {{title}} stands in PHP code"_s);
        row("PHP comment", "<?php // {{title}}\n?>", "a", u"page.php:17:10: {{title}} stands in PHP code"_s);
        row("PHP heredoc", "<?php $t = <<<EOT\n{{title}}\nEOT;\n?>", "a",
            u"page.php:18:1: {{title}} stands in PHP code"_s);
        row("PHP command", "<?php $t = `echo {{title}}`; ?>", "a", u"page.php:17:18: {{title}} stands in PHP code"_s);
        row("PHP variable in a string", "<?php $t = \"$a{{title}}\"; ?>", "a",
            u"page.php:17:15: {{title}} stands in or right after a variable"_s);
        row("PHP {$...} in a string", "<?php $t = \"{$a['{{title}}']}\"; ?>", "a",
            u"page.php:17:18: {{title}} stands in or right after a variable"_s);
        row("after a backslash", "<?php $t = \"\\{{title}}\"; ?>", "a",
            u"page.php:17:14: {{title}} stands right after"_s);
        row("after <", "<{{title}}", "a", u"page.php:17:2: {{title}} stands right after"_s);
        row("tag name", "<a {{title}}>x</a>", "a", u"page.php:17:4: {{title}} stands in an HTML tag"_s);
        row("script", "<script>var t = \"{{title}}\";</script>", "a",
            u"page.php:17:18: {{title}} stands in a script"_s);
        row("on... attribute", "<a onclick=\"f('{{title}}')\">x</a>", "a",
            u"page.php:17:16: {{title}} stands in a script"_s);
        row("after a script", "<style>p{}</style><p>{{title}}</p>", "a & b",
            u"\"&\": DATA/page.php:17 puts {{title}} in HTML text"_s);
    }

    void templateContexts()
    {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, title);
        QFETCH(QString, said);
        const QString page = data + u"/page.php"_s;
        QByteArrayList lines = Lines(page);
        QCOMPARE(lines[1], QByteArray("\t$chave = \"{{title}}\";"));
        QCOMPARE(lines[16], QByteArray());
        lines[1] = "\t$chave = 'x';";
        lines[16] = QByteArray(line).replace("\n", "\r\n");
        QVERIFY(WriteLines(page, lines));
        // The one page is the keyword row's; the other files' titles are not
        // under test: the places and the batches of places keep only their
        // headers.
        QVERIFY(WriteLines(data + u"/keywords.csv"_s,
                           {DataHeader(KeywordsCsv),
                            KeywordsLine({{"title", CsvLine({title})}, {"sql_key", "k"}, {"base_name", "p"}})}));
        QStringList headerOnly{u"/places.csv"_s};
        for (const Batch &batch : Batches) {
            if (batch.TakesPlaces())
                headerOnly << u'/' + QLatin1StringView(batch.File.data(), qsizetype(batch.File.size()));
        }
        for (const QString &file : headerOnly)
            QVERIFY(WriteLines(data + file, {Lines(data + file).value(0)}));

        SiteData files;
        const QString loaded = Loaded(data, files);
        const Written written = loaded.isEmpty() ? Generate(dir->filePath(u"out"_s), files, AllKeywords) : Written{};
        if (said.isEmpty()) {
            QCOMPARE(loaded, QString());
            QCOMPARE(written.error, QString());
            QVERIFY(written.files.value(u"p.php"_s)
                        .contains("\r\n" + QByteArray(line).replace("{{title}}", title) + "\r\n"));
            return;
        }
        const QString problem = loaded.isEmpty() ? written.error : loaded;
        QVERIFY(written.files.isEmpty());
        if (said.startsWith(u"page.php:"_s)) {
            QVERIFY2(problem.startsWith(data + u'/' + said), qPrintable(problem));
            return;
        }
        const QString cell =
            u"%1/keywords.csv:2: title %2 must not contain "_s.arg(data, Quoted(QString::fromUtf8(title)));
        QVERIFY2(problem.startsWith(cell), qPrintable(problem));
        QVERIFY2(problem.contains(QString(said).replace(u"DATA"_s, data)), qPrintable(problem));
    }

    // The built-in template's places agree with the checks it has always
    // had: the title and the key between PHP double quotes, the credit
    // address in an attribute between double quotes.
    void builtInTemplateContexts()
    {
        const PageTemplate site;
        const QString php = u"must not contain a double quote: the built-in template (line %1) puts %2 between PHP"
                            " double quotes"_s;
        QCOMPARE(Text(site.CheckValue(PageTemplate::Title, "a\"b")), php.arg(u"2"_s, u"{{title}}"_s));
        QCOMPARE(Text(site.CheckValue(PageTemplate::SqlKey, "a\"b")), php.arg(u"3"_s, u"{{sql_key}}"_s));
        QVERIFY(Text(site.CheckValue(PageTemplate::Title, "a$b")).startsWith(u"must not contain a dollar sign"_s));
        QVERIFY(Text(site.CheckValue(PageTemplate::SqlKey, "a\\b")).startsWith(u"must not contain a backslash"_s));
        QCOMPARE(Text(site.CheckValue(PageTemplate::CreditUrl, "https://a&b")),
                 u"must not contain \"&\": the built-in template (line 53) puts {{credit_url}} in an HTML attribute"
                 " between double quotes"_s);
        QVERIFY(!site.CheckValue(PageTemplate::Title, "it's <b> & more"));
    }

    // An empty value without quotes would make the next attribute its own:
    // a whole title is refused so, a cell that is only part of one is not.
    void emptyUnquotedValue()
    {
        PageTemplate::Problem problem;
        const PageTemplate unquoted = PageTemplate::Parse("<a title={{title}} href=\"/\">x</a>\n", problem);
        QCOMPARE(problem.Text, QString());
        QCOMPARE(Text(unquoted.CheckValue(PageTemplate::Title, "")),
                 u"must not be empty: the built-in template (line 1) puts {{title}} in an HTML attribute without"
                 " quotes"_s);
        QVERIFY(!unquoted.CheckValue(PageTemplate::Title, "", false));
        QVERIFY(!unquoted.CheckValue(PageTemplate::Title, "Itu"));
    }

    void badFiles_data()
    {
        // Line LINE of FILE becomes TEXT (0: the whole file is TEXT; -1: the
        // file is removed); the refusal must begin with WHERE in the data
        // folder, DATA standing for the folder.
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("line");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("where");
        const auto bad = [](const char *tag, const QString &file, int line, const QByteArray &text,
                            const QString &where) { QTest::newRow(tag) << file << line << text << where; };
        const auto pattern = [](const QString &file, const DataCells &cells) { return DataRow(file, cells); };
        const QByteArray ibiuna = PlacesLine({{"display_name", "Ibi\xC3\xBAna"},
                                              {"slug", "Ibiuna"},
                                              {"suffix", "-a3"},
                                              {"sql_key", "Ibi\xC3\xBAna"},
                                              {"batches", "towns"}});
        bad("missing file", u"towns.csv"_s, -1, {}, u"towns.csv: missing"_s);
        bad("header differs", u"keywords.csv"_s, 1, "title,sql_key,name", u"keywords.csv:1:"_s);
        // A missing column is named, with the operator's column whose name
        // is near its own; the header row is shown as found, quoted once.
        bad("a column missing, a near name in its place", u"places.csv"_s, 1,
            "\"nome\";\"slug\";\"suffix\";\"sql_key\";\"batches\"",
            u"places.csv:1: the header row lacks 1 column, display_name (is \"nome\" meant as display_name?); the"
            " row is \"nome;slug;suffix;sql_key;batches\"\n"_s);
        bad("a column missing, a near name in capitals", u"keywords.csv"_s, 1, "Título,SQL_KEY,base_name",
            u"keywords.csv:1: the header row lacks 1 column, title (is \"Título\" meant as title?); the row is"
            " \"Título,SQL_KEY,base_name\"\n"_s);
        bad("a column missing, no near name", u"town-road.csv"_s, 1, "title_prefix,file_infix,notes,file_prefix",
            u"town-road.csv:1: the header row lacks 1 column, title_suffix; the row is"
            " \"title_prefix,file_infix,notes,file_prefix\"\n"_s);
        bad("two columns missing", u"places.csv"_s, 1, "batches;display_name;suffix;;",
            u"places.csv:1: the header row lacks 2 columns, slug and sql_key; the row is"
            " \"batches;display_name;suffix;;\"\n"_s);
        bad("a column named twice, letter case aside", u"keywords.csv"_s, 1, "title,sql_key,base_name, Title",
            u"keywords.csv:1: the header row names title twice, in columns 1 and 4\n"_s);
        bad("a cell under an empty header cell between", u"towns.csv"_s, 0,
            "file_prefix,,file_infix,title_prefix,title_suffix\r\na-,,-b,A ,\r\nc-,x,-d,C ,\r\n",
            u"towns.csv:3:2: \"x\" in a column with no name in the header row"_s);
        bad("header missing", u"towns.csv"_s, 0, "",
            u"towns.csv:1: the header row is missing; it must name the columns file_prefix, file_infix,"
            " title_prefix and title_suffix, in any order\n"_s);
        bad("too few fields", u"places.csv"_s, 5,
            OneFieldShort(
                PlacesLine({{"display_name", "Tatuí"}, {"slug", "Tatui"}, {"suffix", "-a3"}, {"sql_key", "Tatuí"}})),
            u"places.csv:5:"_s);
        bad("too many fields", u"town-road.csv"_s, 3,
            pattern(u"town-road.csv"_s, {{"file_prefix", "a-"}, {"title_prefix", "A "}}) + ",x", u"town-road.csv:3:"_s);
        bad("too few fields, LF, no mark, no last line end", u"keywords.csv"_s, 0,
            DataHeader(KeywordsCsv) + '\n'
                + KeywordsLine({{"title", "Chácara"}, {"sql_key", "Chácara"}, {"base_name", "chacara_a1"}}) + '\n'
                + OneFieldShort(KeywordsLine({{"title", "Chacara"}, {"sql_key", "Chácara"}, {"base_name", "chacara"}})),
            u"keywords.csv:3:"_s);
        bad("line count after a quoted line break", u"places.csv"_s, 0,
            DataHeader(PlacesCsv) + "\r\n"
                + PlacesLine({{"display_name", "Ibiúna"},
                              {"slug", "Ibiuna"},
                              {"suffix", "-a3"},
                              {"sql_key", "Ibiúna"},
                              {"batches", "\"town-road\r\ntowns\""}})
                + "\r\nItú,Itu",
            u"places.csv:4:"_s);
        bad("empty slug", u"places.csv"_s, 7,
            PlacesLine(
                {{"display_name", "Boituva"}, {"slug", ""}, {"sql_key", "Boituva"}, {"batches", "town-road towns"}}),
            u"places.csv:7:"_s);
        bad("empty base_name", u"keywords.csv"_s, 10,
            KeywordsLine({{"title", "Venda de Chácara"}, {"sql_key", "Chácara"}, {"base_name", ""}}),
            u"keywords.csv:10:"_s);
        bad("empty title", u"keywords.csv"_s, 11,
            KeywordsLine({{"title", ""}, {"sql_key", "Chácara"}, {"base_name", "x"}}), u"keywords.csv:11:"_s);
        bad("empty sql_key", u"places.csv"_s, 8,
            PlacesLine(
                {{"display_name", "Porangaba"}, {"slug", "Porangaba"}, {"sql_key", ""}, {"batches", "town-road"}}),
            u"places.csv:8:"_s);
        bad("double quote in title", u"keywords.csv"_s, 4,
            KeywordsLine({{"title", "\"Ch\"\"acaras\""}, {"sql_key", "Chácara"}, {"base_name", "chacaras_a1"}}),
            u"keywords.csv:4:"_s);
        bad("backslash in key", u"places.csv"_s, 6,
            PlacesLine({{"display_name", "Porto Feliz"},
                        {"slug", "Porto-Feliz"},
                        {"sql_key", "Porto\\Feliz"},
                        {"batches", "town-road"}}),
            u"places.csv:6:"_s);
        bad("dollar in a title piece", u"towns.csv"_s, 9,
            pattern(u"towns.csv"_s,
                    {{"file_prefix", "chacara-em-"}, {"file_infix", "-a-venda-a2"}, {"title_prefix", "Chácara $em "}}),
            u"towns.csv:9:"_s);
        bad("line break in a display name", u"places.csv"_s, 12,
            PlacesLine({{"display_name", "\"Sorocaba\r\nnorte\""},
                        {"slug", "Sorocaba"},
                        {"sql_key", "Sorocaba"},
                        {"batches", "towns"}}),
            u"places.csv:12:"_s);
        bad("folder in a slug", u"places.csv"_s, 3,
            PlacesLine({{"display_name", "Itú"},
                        {"slug", "../Itu"},
                        {"suffix", "-a3"},
                        {"sql_key", "Itú"},
                        {"batches", "town-road"}}),
            u"places.csv:3:"_s);
        bad("name too long", u"places.csv"_s, 23,
            PlacesLine({{"display_name", "Longa"},
                        {"slug", "Longa" + QByteArray(240, 'a')},
                        {"sql_key", "Longa"},
                        {"batches", "town-road"}}),
            u"places.csv:23 with DATA/town-road.csv:2:"_s);
        bad("base name dot dot", u"keywords.csv"_s, 2,
            KeywordsLine({{"title", "Chácara"}, {"sql_key", "Chácara"}, {"base_name", ".."}}), u"keywords.csv:2:"_s);
        bad("unknown batch", u"places.csv"_s, 4,
            PlacesLine({{"display_name", "São Roque"},
                        {"slug", "Sao-Roque"},
                        {"suffix", "-a3"},
                        {"sql_key", "São Roque"},
                        {"batches", "town-road town"}}),
            u"places.csv:4:"_s);
        bad("stray quote", u"town-road.csv"_s, 5, "chacaras-a-venda-,-a\"1,Chácaras a venda ,", u"town-road.csv:5:"_s);
        bad("quote never closed", u"places.csv"_s, 22, "\"Cotia,Cotia,,Cotia,town-road", u"places.csv:22:"_s);
        bad("not UTF-8", u"places.csv"_s, 9,
            "Indaiatuba,Indaiatuba,,Indaiat\xFA"
            "ba,town-road",
            u"places.csv:9:31: byte 0xFA is not UTF-8"_s);
        bad("UTF-8 without a mark and a stray byte", u"keywords.csv"_s, 0,
            "title,sql_key,base_name\r\nCh\xC3\xA1"
            "cara,k,a\r\nIbi\xEDna,k,b\r\n",
            u"keywords.csv:3:4: byte 0xED is not UTF-8"_s);
        bad("zeros", u"places.csv"_s, 0, QByteArray(4096, '\0'), u"places.csv: not text"_s);
        bad("header separated by tabs", u"keywords.csv"_s, 1, "title\tsql_key\tbase_name",
            u"keywords.csv:1: the header row lacks 3 columns, title, sql_key and base_name; the row is"
            " \"title\\tsql_key\\tbase_name\"\n"_s);
        bad("header mixing separators", u"keywords.csv"_s, 1, "title;sql_key,base_name", u"keywords.csv:1:"_s);
        bad("UTF-16 with its mark", u"towns.csv"_s, 0,
            QByteArray("\xFF\xFE"
                       "f\0i\0l\0e\0",
                       10),
            u"towns.csv: UTF-16 text"_s);
        bad("UTF-16 without a mark", u"towns.csv"_s, 0, QByteArray("\0f\0i\0l\0e", 8), u"towns.csv: UTF-16 text"_s);
        bad("a cell under an empty header cell", u"places.csv"_s, 0,
            DataHeader(PlacesCsv) + ",\r\n" + ibiuna + ",\r\n" + ibiuna + ",note\r\n",
            u"places.csv:3:%1:"_s.arg(ColumnsOf(PlacesCsv).Header.size() + 1));
        bad("a semicolon row in a comma file", u"places.csv"_s, 5,
            PlacesLine({{"display_name", "Tatu\xC3\xAD"},
                        {"slug", "Tatui"},
                        {"suffix", "-a3"},
                        {"sql_key", "Tatu\xC3\xAD"},
                        {"batches", "towns"}},
                       ';'),
            u"places.csv:5:"_s);
        bad("a row with one cell filled", u"places.csv"_s, 7, PlacesLine({{"batches", "towns"}}),
            u"places.csv:7: slug is empty"_s);
        bad("unknown placeholder", u"page.php"_s, 3, "\t$chave_sql = \"{{titel}}\";", u"page.php:3:16:"_s);
        bad("no title", u"page.php"_s, 2, "\t$chave = \"\";", u"page.php:"_s);
    }

    // Every refusal comes before any page: exit status 2, a message that
    // names the file and line, nothing written.
    void badFiles()
    {
        QFETCH(QString, file);
        QFETCH(int, line);
        QFETCH(QByteArray, text);
        QFETCH(QString, where);
        const QString path = data + u'/' + file;
        if (line < 0) {
            QVERIFY(QFile::remove(path));
        } else if (line == 0) {
            QVERIFY(WriteBytes(path, text));
        } else {
            QByteArrayList lines = Lines(path);
            if (line > lines.size())
                lines << text;
            else
                lines[line - 1] = line == 1 ? "\xEF\xBB\xBF" + text : text;
            QVERIFY(WriteLines(path, lines));
        }

        const QString out = dir->filePath(u"out"_s);
        QVERIFY(QDir().mkdir(out));
        // The batch that reads the file: a batch reads no other's.
        const QString batch = file == u"keywords.csv"_s ? u"keywords"_s
            : file == u"towns.csv"_s                    ? u"towns"_s
                                                        : u"town-road"_s;
        const ProgramRun run = RunProgram({u"generate"_s, batch, u"--data"_s, data, u"-C"_s, out}, dir->path());
        QCOMPARE(run.status, 2);
        const QByteArray expected = "landing-pages: " + (data + u'/' + where.replace(u"DATA"_s, data)).toUtf8();
        QVERIFY2(run.err.startsWith(expected), run.err.constData());
        QVERIFY(run.out.isEmpty());
        QVERIFY(Entries(out).isEmpty());
    }

    // Two rows of one batch that give one file name, letter case aside: both
    // lines are named, and nothing is written.
    void duplicateAcrossLetterCase_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("batch");
        QTest::addColumn<QString>("said");
        QTest::newRow("place") << u"places.csv"_s
                               << PlacesLine({{"display_name", "Ibiuna"},
                                              {"slug", "IBIUNA"},
                                              {"suffix", "-a3"},
                                              {"sql_key", "Ibiúna"},
                                              {"batches", "town-road"}})
                               << u"Button5"_s
                               << u"%1/places.csv:2 and %1/places.csv:24 (both with "
                                  "%1/town-road.csv:2)"_s;
        QTest::newRow("keyword") << u"keywords.csv"_s
                                 << KeywordsLine(
                                        {{"title", "Chácara"}, {"sql_key", "Chácara"}, {"base_name", "Chacara_A1"}})
                                 << u"Button2"_s << u"%1/keywords.csv:2 and %1/keywords.csv:382"_s;
    }

    void duplicateAcrossLetterCase()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, row);
        QFETCH(QString, batch);
        QFETCH(QString, said);
        QByteArrayList lines = Lines(data + u'/' + file);
        lines << row;
        QVERIFY(WriteLines(data + u'/' + file, lines));
        SiteData files;
        QCOMPARE(Loaded(data, files), QString());
        const Written written =
            Generate(dir->filePath(u"out"_s), files, batch == u"Button5"_s ? AllTownRoads : AllKeywords);
        QVERIFY2(written.error.startsWith(said.arg(data)), qPrintable(written.error));
        QVERIFY(written.names.isEmpty());
        QVERIFY(written.files.isEmpty());
    }

    // A spreadsheet quotes a field that holds a comma; the comma is data.
    void quotedFieldWithComma()
    {
        QByteArrayList lines = Lines(data + u"/keywords.csv"_s);
        lines << "\"Chácara, sítio e casa\",Chácara,chacara-sitio-e-casa";
        QVERIFY(WriteLines(data + u"/keywords.csv"_s, lines));
        SiteData files;
        QCOMPARE(Loaded(data, files), QString());
        const Written written = Generate(dir->filePath(u"out"_s), files, AllKeywords);
        QCOMPARE(written.error, QString());
        QCOMPARE(written.names.last(), u"chacara-sitio-e-casa.php"_s);
        QVERIFY(written.files.value(written.names.last())
                    .contains("\t$chave = \"Ch\xC3\xA1"
                              "cara, s\xC3\xADtio e casa\";\r\n\t$chave_sql = \"Ch\xC3\xA1"
                              "cara\";"));
    }

    // CR LF, LF and a lone CR each end a line of every data file, mixed in
    // one file too: the files give the built-in pages, byte for byte, so a
    // template saved with CR gives pages with CR LF.
    void lineEnds_data()
    {
        QTest::addColumn<QByteArray>("end");
        QTest::newRow("CR") << QByteArray("\r");
        QTest::newRow("LF") << QByteArray("\n");
        QTest::newRow("mixed") << QByteArray();
    }

    void lineEnds()
    {
        QFETCH(QByteArray, end);
        for (const QString &name : DataFiles) {
            const QString path = data + u'/' + name;
            QVERIFY(WriteBytes(path, Ended(Lines(path), end)));
        }
        QVERIFY(!ReadBytes(data + u"/page.php"_s).contains("\r\n") || end.isEmpty());
        SiteData files;
        QCOMPARE(Loaded(data, files), QString());
        for (const BatchChoice &button : {AllTowns, AllKeywords}) {
            const QString tag = QString::fromLatin1(button.Batch.data(), qsizetype(button.Batch.size()));
            const Written fromFiles = Generate(dir->filePath(u"files-"_s + tag), files, button);
            const Written builtIn = Generate(dir->filePath(u"built-in-"_s + tag), SiteData::BuiltIn(), button);
            QCOMPARE(fromFiles.error, QString());
            QCOMPARE(fromFiles.names, builtIn.names);
            QVERIFY(fromFiles.files == builtIn.files);
        }
    }

    // Messages count lines as an editor does, whichever line ends the file
    // has, quoted line breaks included.
    void lineNumbers_data()
    {
        // Line LINE of FILE becomes TEXT (0: the whole file is TEXT, its lines
        // split at LF), the lines ending with END (empty: mixed) and <BR> in
        // TEXT standing for INNER; the refusal must begin with FILE:WHERE.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("end");
        QTest::addColumn<int>("line");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("inner");
        QTest::addColumn<QString>("where");
        const QList<std::pair<const char *, QByteArray>> ends{{"CR", "\r"}, {"mixed", {}}};
        const QList<std::pair<const char *, QByteArray>> inners{{"CR", "\r"}, {"LF", "\n"}, {"CR LF", "\r\n"}};
        for (const auto &lineEnd : ends) {
            // Named apart: a lambda may not capture a structured binding in C++20.
            const auto &endTag = lineEnd.first;
            const auto &end = lineEnd.second;
            const auto row = [&](const QString &what, const QString &file, int line, const QByteArray &text,
                                 const QByteArray &inner, const QString &where) {
                QTest::addRow("%s, %s", qPrintable(what), endTag) << file << end << line << text << inner << where;
            };
            row(u"places"_s, u"places.csv"_s, 5,
                OneFieldShort(PlacesLine(
                    {{"display_name", "Tatuí"}, {"slug", "Tatui"}, {"suffix", "-a3"}, {"sql_key", "Tatuí"}})),
                {}, u":5:"_s);
            row(u"town-road"_s, u"town-road.csv"_s, 3,
                DataRow(u"town-road.csv"_s, {{"file_prefix", "a-"}, {"title_prefix", "A "}}) + ",x", {}, u":3:"_s);
            row(u"towns"_s, u"towns.csv"_s, 9,
                DataRow(
                    u"towns.csv"_s,
                    {{"file_prefix", "chacara-em-"}, {"file_infix", "-a-venda-a2"}, {"title_prefix", "Chácara $em "}}),
                {}, u":9:"_s);
            row(u"keywords"_s, u"keywords.csv"_s, 11,
                KeywordsLine({{"title", ""}, {"sql_key", "Chácara"}, {"base_name", "x"}}), {}, u":11:"_s);
            row(u"template"_s, u"page.php"_s, 3, "\t$chave_sql = \"{{titel}}\";", {}, u":3:16:"_s);
            row(u"not UTF-8"_s, u"towns.csv"_s, 7,
                "chacara-em-,-a-venda-a2,Ch\xE1"
                "cara em ,",
                {}, u":7:27:"_s);
            // A quoted line break is one line end, whichever it is.
            for (const auto &[innerTag, inner] : inners) {
                const auto quoted = [](const QByteArray &name, const QByteArray &key) {
                    return PlacesLine({{"display_name", name},
                                       {"slug", "Itu"},
                                       {"suffix", "-a3"},
                                       {"sql_key", key},
                                       {"batches", "\"town-road<BR>towns\""}});
                };
                row(u"quoted %1, the record's line"_s.arg(QLatin1StringView(innerTag)), u"places.csv"_s, 3,
                    quoted("Itú", "Itú$"), inner, u":3:"_s);
                row(u"quoted %1, the next record's line"_s.arg(QLatin1StringView(innerTag)), u"places.csv"_s, 0,
                    DataHeader(PlacesCsv) + '\n' + quoted("Ibiúna", "Ibiúna") + "\nItú,Itu", inner, u":4:"_s);
            }
        }
    }

    void lineNumbers()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, end);
        QFETCH(int, line);
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, inner);
        QFETCH(QString, where);
        const QString path = data + u'/' + file;
        QByteArrayList lines;
        if (line == 0) {
            lines = text.split('\n');
        } else {
            lines = Lines(path);
            lines[line - 1] = text;
        }
        QVERIFY(WriteBytes(path, Ended(lines, end).replace("<BR>", inner)));
        SiteData files;
        const QString problem = Loaded(data, files);
        QVERIFY2(problem.startsWith(path + where + u' '), qPrintable(problem));
    }

    // Every CSV field that goes into a page or a file name refuses control
    // characters with its file, line and column, and the message shows the
    // value escaped, on one line.
    void controlCharacters_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<DataCells>("row");
        QTest::addColumn<QByteArray>("column");
        QTest::addColumn<QByteArray>("control");
        QTest::addColumn<QString>("said");
        const DataCells place{{"display_name", "Ibiúna"},
                              {"slug", "Ibiuna"},
                              {"suffix", "-a3"},
                              {"sql_key", "Ibiúna"},
                              {"batches", "town-road towns"}};
        const DataCells variant{{"file_prefix", "chacara-a-venda-em-"},
                                {"file_infix", "-a1"},
                                {"title_prefix", "Chácara a venda em "},
                                {"title_suffix", " a"}};
        const DataCells keyword{{"title", "Chácara"}, {"sql_key", "Chácara"}, {"base_name", "chacara_a1"}};
        const auto row = [](const char *tag, const QString &file, const DataCells &cells, const QByteArray &column,
                            const QByteArray &control,
                            const QString &said) { QTest::newRow(tag) << file << cells << column << control << said; };
        row("display_name NUL", u"places.csv"_s, place, "display_name", QByteArray("\0", 1),
            u"display_name \"Ibi\\x00úna\""_s);
        row("display_name tab", u"places.csv"_s, place, "display_name", "\t", u"display_name \"Ibi\\túna\""_s);
        row("slug escape", u"places.csv"_s, place, "slug", "\x1b[31m", u"slug \"Ibi\\x1b[31muna\""_s);
        row("suffix CR", u"places.csv"_s, place, "suffix", "\r", u"suffix \"-a3\\r\""_s);
        row("sql_key start of heading", u"places.csv"_s, place, "sql_key", "\x01", u"sql_key \"Ibi\\x01úna\""_s);
        row("sql_key DEL", u"places.csv"_s, place, "sql_key", "\x7f", u"sql_key \"Ibi\\x7fúna\""_s);
        row("file_prefix LF", u"town-road.csv"_s, variant, "file_prefix", "\n",
            u"file_prefix \"cha\\ncara-a-venda-em-\""_s);
        row("file_infix bell", u"town-road.csv"_s, variant, "file_infix", "\a", u"file_infix \"-a1\\x07\""_s);
        row("title_prefix tab", u"towns.csv"_s, variant, "title_prefix", "\t",
            u"title_prefix \"Chá\\tcara a venda em \""_s);
        row("title_suffix escape", u"towns.csv"_s, variant, "title_suffix", "\x1b", u"title_suffix \" a\\x1b\""_s);
        row("title form feed", u"keywords.csv"_s, keyword, "title", "\f", u"title \"Chá\\x0ccara\""_s);
        row("keywords sql_key unit separator", u"keywords.csv"_s, keyword, "sql_key", "\x1f",
            u"sql_key \"Chá\\x1fcara\""_s);
        row("base_name DEL", u"keywords.csv"_s, keyword, "base_name", "\x7f", u"base_name \"cha\\x7fcara_a1\""_s);
        // C1 control characters, which the undefined bytes of Windows-1252 become.
        row("display_name C1", u"places.csv"_s, place, "display_name", "\xC2\x85", u"display_name \"Ibi\\u0085úna\""_s);
        row("slug C1", u"places.csv"_s, place, "slug", "\xC2\x9B", u"slug \"Ibi\\u009buna\""_s);
        row("base_name C1", u"keywords.csv"_s, keyword, "base_name", "\xC2\x80", u"base_name \"cha\\u0080cara_a1\""_s);
    }

    void controlCharacters()
    {
        QFETCH(QString, file);
        QFETCH(DataCells, row);
        QFETCH(QByteArray, column);
        QFETCH(QByteArray, control);
        QFETCH(QString, said);
        // Within the field, after its third byte or at its end (after "Chá",
        // a whole character, where the field begins with it).
        for (auto &[name, field] : row) {
            if (name == column) {
                const qsizetype at = field.startsWith("Ch\xC3\xA1") ? 4 : std::min<qsizetype>(field.size(), 3);
                field.insert(at, control);
            }
            field = CsvLine({field});
        }
        const QString path = data + u'/' + file;
        QByteArrayList lines = Lines(path);
        lines[4] = DataRow(file, row);
        QVERIFY(WriteLines(path, lines));
        SiteData files;
        const QString problem = Loaded(data, files);
        QVERIFY2(problem.startsWith(u"%1:5: %2 must "_s.arg(path, said)), qPrintable(problem));
        for (const QChar c : problem)
            QVERIFY2(c >= u' ' && c != u'\x7f', qPrintable(problem));
    }

    // A long value is cut in the message: a 1 MB slug is not echoed whole.
    void longValueIsCut()
    {
        QByteArrayList lines = Lines(data + u"/places.csv"_s);
        lines << PlacesLine({{"display_name", "Longa"},
                             {"slug", "Longa" + QByteArray(1 << 20, 'a')},
                             {"sql_key", "Longa"},
                             {"batches", "town-road"}});
        QVERIFY(WriteLines(data + u"/places.csv"_s, lines));
        SiteData files;
        QCOMPARE(Loaded(data, files), QString());
        const Written written = Generate(dir->filePath(u"out"_s), files, AllTownRoads);
        QVERIFY2(
            written.error.contains(u"file name \"chacara-a-venda-Longa"_s + QString(59, u'a') + u"…\" is too long"_s),
            qPrintable(written.error));
        QVERIFY(written.error.size() < 400);
        QVERIFY(written.files.isEmpty());
    }

private:
    // The workbook at path gives the built-in pages byte for byte.
    void ReadBack(const QString &path)
    {
        SiteData read;
        QCOMPARE(Loaded(path, read), QString());
        for (const BatchChoice &choice : {AllTownRoads, AllTowns, AllKeywords}) {
            const QString name = QString::fromLatin1(choice.Batch.data(), qsizetype(choice.Batch.size()));
            const Written builtIn = Generate(dir->filePath(u"built-in/"_s + name), SiteData::BuiltIn(), choice);
            const Written fromWorkbook = Generate(dir->filePath(u"workbook/"_s + name), read, choice);
            QCOMPARE(fromWorkbook.error, QString());
            QCOMPARE(fromWorkbook.names, builtIn.names);
            QVERIFY(fromWorkbook.files == builtIn.files);
        }
    }

    std::unique_ptr<QTemporaryDir> dir;
    QString data;
};

QTEST_GUILESS_MAIN(SiteDataTest)
#include "test_sitedata.moc"
