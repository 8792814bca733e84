#include "data/datafolder.h"
#include "generators/batches.h"
#include "testsupport.h"

#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QByteArray Credit = "https://www.example.com";

struct Written {
    QString error;
    QStringList names;
    QHash<QString, QByteArray> files;
};

// Writes a batch (a window button's) into a new folder under parent.
Written Generate(const QString &folder, const SiteData &data, const ButtonBatch &button)
{
    Written written;
    if (!QDir().mkpath(folder))
        return {u"no folder"_s, {}, {}};
    const PageOutput output{folder, Credit, [&](const QString &name, PageOutcome) { written.names << name; }};
    written.error = Text(GenerateBatch(output, data, button));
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

struct Run {
    int status;
    QByteArray out;
    QByteArray err;
};

Run RunProgram(const QStringList &arguments, const QString &home)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_CONFIG_HOME"_s, home);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(LANDING_PAGES_EXE), arguments);
    if (!process.waitForFinished(60000))
        return {-1, {}, {}};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

} // namespace

class SiteDataTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        data = dir->filePath(u"data"_s);
        const Run run = RunProgram({u"data"_s, u"export"_s, data}, dir->path());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QByteArray("places.csv\ntown-road.csv\ntowns.csv\nkeywords.csv\npage.php\n"));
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
        const QHash<QString, ButtonBatch> buttons{{u"Button1"_s, Button1Batch},
                                                  {u"Button2"_s, Button2Batch},
                                                  {u"Button3"_s, Button3Batch},
                                                  {u"Button5"_s, Button5Batch}};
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

    // A place appended for town-road only adds its 64 pages at the end of
    // town-road and leaves towns as it was.
    void appendedPlace()
    {
        QByteArrayList places = Lines(data + u"/places.csv"_s);
        places << "Mairinque,Mairinque,,Mairinque,town-road";
        QVERIFY(WriteLines(data + u"/places.csv"_s, places));
        SiteData files;
        QCOMPARE(Loaded(data, files), QString());

        const Written road = Generate(dir->filePath(u"road"_s), files, Button5Batch);
        const Written builtInRoad = Generate(dir->filePath(u"built-in-road"_s), SiteData::BuiltIn(), Button5Batch);
        QCOMPARE(road.error, QString());
        QCOMPARE(road.names.size(), 1408 + 64);
        QCOMPARE(road.names.mid(0, 1408), builtInRoad.names);
        QCOMPARE(road.names.at(1408), u"chacara-a-venda-Mairinque-a1.php"_s);
        QCOMPARE(road.names.last(), u"imobiliarias-Mairinque.php"_s);
        QVERIFY(road.files.value(u"imobiliarias-Mairinque.php"_s).contains("$chave = \"imobiliarias Mairinque\";"));

        const Written towns = Generate(dir->filePath(u"towns"_s), files, Button1Batch);
        const Written builtInTowns = Generate(dir->filePath(u"built-in-towns"_s), SiteData::BuiltIn(), Button1Batch);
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
        const Written fromFiles = Generate(dir->filePath(u"files"_s), files, Button2Batch);
        const Written builtIn = Generate(dir->filePath(u"built-in"_s), SiteData::BuiltIn(), Button2Batch);
        QCOMPARE(fromFiles.error, QString());
        QVERIFY(fromFiles.files == builtIn.files);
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
        bad("missing file", u"towns.csv"_s, -1, {}, u"towns.csv: missing"_s);
        bad("header differs", u"keywords.csv"_s, 1, "title,sql_key,name", u"keywords.csv:1:"_s);
        bad("header missing", u"towns.csv"_s, 0, "", u"towns.csv:1:"_s);
        bad("too few fields", u"places.csv"_s, 5, "Tatuí,Tatui,-a3,Tatuí", u"places.csv:5:"_s);
        bad("too many fields", u"town-road.csv"_s, 3, "a-,,A ,,x", u"town-road.csv:3:"_s);
        bad("too few fields, LF, no mark, no last line end", u"keywords.csv"_s, 0,
            "title,sql_key,base_name\nChácara,Chácara,chacara_a1\nChacara,Chácara", u"keywords.csv:3:"_s);
        bad("line count after a quoted line break", u"places.csv"_s, 0,
            "display_name,slug,suffix,sql_key,batches\r\nIbiúna,Ibiuna,-a3,Ibiúna,\"town-road\r\ntowns\"\r\nItú,Itu",
            u"places.csv:4:"_s);
        bad("empty slug", u"places.csv"_s, 7, "Boituva,,,Boituva,town-road towns", u"places.csv:7:"_s);
        bad("empty base_name", u"keywords.csv"_s, 10, "Venda de Chácara,Chácara,", u"keywords.csv:10:"_s);
        bad("empty title", u"keywords.csv"_s, 11, ",Chácara,x", u"keywords.csv:11:"_s);
        bad("empty sql_key", u"places.csv"_s, 8, "Porangaba,Porangaba,,,town-road", u"places.csv:8:"_s);
        bad("double quote in title", u"keywords.csv"_s, 4, "\"Ch\"\"acaras\",Chácara,chacaras_a1",
            u"keywords.csv:4:"_s);
        bad("backslash in key", u"places.csv"_s, 6, "Porto Feliz,Porto-Feliz,,Porto\\Feliz,town-road",
            u"places.csv:6:"_s);
        bad("dollar in a title piece", u"towns.csv"_s, 9, "chacara-em-,-a-venda-a2,Chácara $em ,", u"towns.csv:9:"_s);
        bad("line break in a display name", u"places.csv"_s, 12, "\"Sorocaba\r\nnorte\",Sorocaba,,Sorocaba,towns",
            u"places.csv:12:"_s);
        bad("folder in a slug", u"places.csv"_s, 3, "Itú,../Itu,-a3,Itú,town-road", u"places.csv:3:"_s);
        bad("name too long", u"places.csv"_s, 23, "Longa,Longa" + QByteArray(240, 'a') + ",,Longa,town-road",
            u"places.csv:23 with DATA/town-road.csv:2:"_s);
        bad("base name dot dot", u"keywords.csv"_s, 2, "Chácara,Chácara,..", u"keywords.csv:2:"_s);
        bad("unknown batch", u"places.csv"_s, 4, "São Roque,Sao-Roque,-a3,São Roque,town-road town",
            u"places.csv:4:"_s);
        bad("stray quote", u"town-road.csv"_s, 5, "chacaras-a-venda-,-a\"1,Chácaras a venda ,", u"town-road.csv:5:"_s);
        bad("quote never closed", u"places.csv"_s, 22, "\"Cotia,Cotia,,Cotia,town-road", u"places.csv:22:"_s);
        bad("not UTF-8", u"places.csv"_s, 9,
            "Indaiatuba,Indaiatuba,,Indaiat\xFA"
            "ba,town-road",
            u"places.csv:9:"_s);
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
        const Run run = RunProgram({u"generate"_s, u"town-road"_s, u"--data"_s, data, u"-C"_s, out}, dir->path());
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
        QTest::newRow("place") << u"places.csv"_s << QByteArray("Ibiuna,IBIUNA,-a3,Ibiúna,town-road") << u"Button5"_s
                               << u"%1/places.csv:2 and %1/places.csv:24 (both with "
                                  "%1/town-road.csv:2)"_s;
        QTest::newRow("keyword") << u"keywords.csv"_s << QByteArray("Chácara,Chácara,Chacara_A1") << u"Button2"_s
                                 << u"%1/keywords.csv:2 and %1/keywords.csv:382"_s;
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
            Generate(dir->filePath(u"out"_s), files, batch == u"Button5"_s ? Button5Batch : Button2Batch);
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
        const Written written = Generate(dir->filePath(u"out"_s), files, Button2Batch);
        QCOMPARE(written.error, QString());
        QCOMPARE(written.names.last(), u"chacara-sitio-e-casa.php"_s);
        QVERIFY(written.files.value(written.names.last())
                    .contains("\t$chave = \"Ch\xC3\xA1"
                              "cara, s\xC3\xADtio e casa\";\r\n\t$chave_sql = \"Ch\xC3\xA1"
                              "cara\";"));
    }

private:
    std::unique_ptr<QTemporaryDir> dir;
    QString data;
};

QTEST_GUILESS_MAIN(SiteDataTest)
#include "test_sitedata.moc"
