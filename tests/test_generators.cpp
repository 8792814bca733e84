/*
 * Generates whole page batches into temporary folders and checks the names reported, the bytes on
 * disk, the record and the failure messages. Most tests go through Generate, which runs the towns
 * or town-road batch with the built-in data and gathers page names in the order the run reports
 * them; Snapshot, Folded and the folder listings then compare runs. The room, dry-run and prune
 * tests build their own PageOutput, because they need its callbacks, an opened folder or changed
 * site data. Qt Test calls init before each test function and each data row, so no row sees
 * another's pages.
 */
#include "generators/batches.h"
#include "core/translation.h"
#include "jobs/batchroom.h"
#include "jobs/batchrun.h"
#include "jobs/pagejobs.h"
#include "recordtext.h"
#include "testsupport.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string_view>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

enum class Which { Towns, TownRoad };

// The error is empty when the batch succeeded. The names keep the order of the run, so a page's
// number less one is its index here.
struct Outcome {
    QString error;
    QStringList names;
};

// Zero places takes the batch's full list of places: town-road then makes 1408 pages, the same as
// when 22 is asked for.
Outcome Generate(const QString &folder, Which batch, int places = 0)
{
    Outcome outcome;
    // A page that failed is left out of the names, while one that was already there unchanged is
    // kept. That is why a rerun gives the same list as the first run.
    const PageOutput output{folder, "https://www.example.com", [&](const QString &name, PageOutcome done) {
                                if (done != PageOutcome::Failed)
                                    outcome.names << name;
                            }};
    outcome.error = Text(
        GenerateBatch(output, SiteData::BuiltIn(), *FindBatch(batch == Which::Towns ? "towns" : "town-road"), places));
    return outcome;
}

// Maps each entry's name to its bytes, so that comparing two snapshots finds added, missing and
// altered files alike. File times are not part of it.
QHash<QString, QByteArray> Snapshot(const QString &folder)
{
    QHash<QString, QByteArray> files;
    for (const QString &name : Entries(folder))
        files.insert(name, ReadBytes(folder + u'/' + name));
    return files;
}

// Two names that differ only in letter case, such as A.php and a.php, become one member. A set
// smaller than the list it came from therefore means a clash on a file system that ignores case.
QSet<QString> Folded(const QStringList &names)
{
    QSet<QString> folded;
    for (const QString &name : names)
        folded.insert(name.toLower());
    return folded;
}

} // namespace

class GeneratorsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The messages as the program shows them: English plural forms come
    // from a translation too.
    void initTestCase() { InstallTranslations(*QCoreApplication::instance()); }

    void init()
    {
        // Assigning the new folder destroys the previous QTemporaryDir, which deletes that folder
        // with the pages the last test left in it.
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
    }

    // The page column counts from 1 through the whole batch. Towns makes 52 pages a place and
    // town-road 64, so towns 53 and town-road 65 are the first pages of the second place.
    void workedExamples_data()
    {
        QTest::addColumn<Which>("batch");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("sqlKey");
        QTest::addColumn<QString>("baseName");

        // The values are streamed in the order the columns were added above; Qt Test matches them
        // by position and type, so a new column must go in the same place in both.
        const auto row = [](Which batch, const char *tag, int page, const QString &title, const QString &key,
                            const QString &name) { QTest::newRow(tag) << batch << page << title << key << name; };
        const auto towns = [&](const char *tag, int page, const QString &title, const QString &key,
                               const QString &name) { row(Which::Towns, tag, page, title, key, name); };
        const auto road = [&](const char *tag, int page, const QString &title, const QString &key,
                              const QString &name) { row(Which::TownRoad, tag, page, title, key, name); };
        // The first three titles differ only in accents and all reduce to the stem
        // chacara-a-venda-em-Ibiuna. The endings a1-a3, a2-a3 and a3 are what keep their file
        // names apart.
        towns("towns 1", 1, u"Chácara a venda em Ibiúna"_s, u"Ibiúna"_s, u"chacara-a-venda-em-Ibiuna-a1-a3"_s);
        towns("towns 2", 2, u"Chácara à venda em Ibiúna"_s, u"Ibiúna"_s, u"chacara-a-venda-em-Ibiuna-a2-a3"_s);
        towns("towns 3 empty infix", 3, u"Chacara a venda em Ibiúna"_s, u"Ibiúna"_s, u"chacara-a-venda-em-Ibiuna-a3"_s);
        towns("towns 8", 8, u"Chácara em Ibiúna à venda"_s, u"Ibiúna"_s, u"chacara-em-Ibiuna-a-venda-a2-a3"_s);
        towns("towns 39", 39, u"Imóveis Ibiúna"_s, u"Ibiúna"_s, u"imoveis-Ibiuna-a1-a3"_s);
        towns("towns 40 keeps accent", 40, u"Imóveis Ibiúna"_s, u"Ibiúna"_s, u"imoveis-Ibiuna-a3"_s);
        towns("towns 53 Itú", 53, u"Chácara a venda em Itú"_s, u"Itú"_s, u"chacara-a-venda-em-Itu-a1-a3"_s);
        towns("towns 111 title suffix", 111, u"Chácara em São Roque a venda"_s, u"São Roque"_s,
              u"chacara-em-Sao-Roque-a-venda-a1-a3"_s);
        towns("towns 157 Tatuí", 157, u"Chácara a venda em Tatuí"_s, u"Tatuí"_s, u"chacara-a-venda-em-Tatui-a1-a3"_s);
        towns("towns 209 empty suffix", 209, u"Chácara a venda em Porto Feliz"_s, u"Porto Feliz"_s,
              u"chacara-a-venda-em-Porto-Feliz-a1"_s);
        // This page and the next share both title and key, so the a1 ending alone keeps the second
        // from overwriting the first.
        towns("towns 617 casa pair a1", 617, u"Casa de Campo em Porta do sol a venda"_s, u"Porta do sol"_s,
              u"casa-de-campo-em-Porta-do-sol-a-venda-a1"_s);
        towns("towns 618 casa pair plain", 618, u"Casa de Campo em Porta do sol a venda"_s, u"Porta do sol"_s,
              u"casa-de-campo-em-Porta-do-sol-a-venda"_s);
        // The title spells the town without its accent while the SQL key keeps it: the two come
        // from separate values and must not be derived from one another. The name lacks the a3
        // ending, which sets it apart from page 1.
        towns("towns 625", 625, u"Chácara a venda em Ibiuna"_s, u"Ibiúna"_s, u"chacara-a-venda-em-Ibiuna-a1"_s);
        towns("towns 627", 627, u"Chacara a venda em Ibiuna"_s, u"Ibiúna"_s, u"chacara-a-venda-em-Ibiuna"_s);
        towns("towns 664", 664, u"Imóveis Ibiuna"_s, u"Ibiúna"_s, u"imoveis-Ibiuna"_s);
        // Here the key has no accent either, unlike the Ibiuna and Tatui rows around it.
        towns("towns 677 key Itu", 677, u"Chácara a venda em Itu"_s, u"Itu"_s, u"chacara-a-venda-em-Itu-a1"_s);
        // The file name has the town in lower case although the title does not, so the name cannot
        // be had by just stripping accents from the title.
        towns("towns 781", 781, u"Chácara a venda em Tatui"_s, u"Tatuí"_s, u"chacara-a-venda-em-tatui-a1"_s);
        towns("towns 832", 832, u"Casas de Campo Tatui"_s, u"Tatuí"_s, u"casas-de-campo-tatui"_s);

        road("town-road 1", 1, u"Chácara a venda Ibiúna"_s, u"Ibiúna"_s, u"chacara-a-venda-Ibiuna-a1-a3"_s);
        road("town-road 2", 2, u"Chácara à venda Ibiúna"_s, u"Ibiúna"_s, u"chacara-a-venda-Ibiuna-a2-a3"_s);
        road("town-road 3", 3, u"Chacara a venda Ibiúna"_s, u"Ibiúna"_s, u"chacara-a-venda-Ibiuna-a3"_s);
        road("town-road 7", 7, u"Chácara Ibiúna venda"_s, u"Ibiúna"_s, u"chacara-Ibiuna-venda-a1-a3"_s);
        // Pages 7 and 8 have the same title, so the a1 and a2 endings are needed to give two
        // files.
        road("town-road 8 same title", 8, u"Chácara Ibiúna venda"_s, u"Ibiúna"_s, u"chacara-Ibiuna-venda-a2-a3"_s);
        road("town-road 45", 45, u"Casa de Campo Ibiúna a venda"_s, u"Ibiúna"_s, u"casa-de-campo-Ibiuna-a-venda-a1-a3"_s);
        // The last of the first place's 64 pages; the next row starts the second place.
        road("town-road 64", 64, u"imobiliarias Ibiúna"_s, u"Ibiúna"_s, u"imobiliarias-Ibiuna-a3"_s);
        road("town-road 65", 65, u"Chácara a venda Itú"_s, u"Itú"_s, u"chacara-a-venda-Itu-a1-a3"_s);
        road("town-road 193", 193, u"Chácara a venda Tatuí"_s, u"Tatuí"_s, u"chacara-a-venda-Tatui-a1-a3"_s);
        road("town-road 296", 296, u"Imóveis na Porto Feliz"_s, u"Porto Feliz"_s, u"imoveis-na-Porto-Feliz"_s);
        road("town-road 961", 961, u"Chácara a venda Tatui"_s, u"Tatuí"_s, u"chacara-a-venda-tatui-a1"_s);
        road("town-road 1216", 1216, u"imobiliarias Elias Fausto"_s, u"Elias Fausto"_s, u"imobiliarias-Elias-Fausto"_s);
        road("town-road 1408", 1408, u"imobiliarias Vargem Grande Paulista"_s, u"Vargem Grande Paulista"_s,
             u"imobiliarias-Vargem-Grande-Paulista"_s);
    }

    // Runs the full batch for each row, finds the page by its position, then opens the file by the
    // expected name. A change in page order therefore fails even if the same set of files is made.
    void workedExamples()
    {
        QFETCH(Which, batch);
        QFETCH(int, page);
        QFETCH(QString, title);
        QFETCH(QString, sqlKey);
        QFETCH(QString, baseName);

        const Outcome outcome = Generate(dir->path(), batch);
        QCOMPARE(outcome.error, QString());
        // A batch cut short fails here rather than reading past the list.
        QCOMPARE_GE(outcome.names.size(), page);
        // Pages count from 1 and the list from 0.
        QCOMPARE(outcome.names.at(page - 1), baseName + u".php"_s);
        const QByteArray bytes = ReadBytes(dir->filePath(baseName + u".php"_s));
        // The two assignments must stand on neighbouring lines with CRLF endings and hold the
        // title and key as UTF-8. The line breaks at both ends of the pattern keep a longer line
        // from matching.
        QVERIFY(bytes.contains("\r\n\t$chave = \"" + title.toUtf8() + "\";\r\n\t$chave_sql = \"" + sqlKey.toUtf8()
                               + "\";\r\n"));
    }

    // The page counts are places times pages a place: 16 times 52 is 832, 19 times 64 is 1216 and
    // 22 times 64 is 1408. A longestName of 0 means the length is not checked; the 45 counts the
    // .php ending too.
    void batchShapes_data()
    {
        QTest::addColumn<Which>("batch");
        QTest::addColumn<int>("places");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("longestName");
        QTest::newRow("towns") << Which::Towns << 16 << 832 << 45;
        QTest::newRow("Button3") << Which::TownRoad << 19 << 1216 << 0;
        QTest::newRow("Button5") << Which::TownRoad << 22 << 1408 << 0;
    }

    // Counts, and no page of a batch overwrites another, even where letter
    // case is ignored.
    void batchShapes()
    {
        QFETCH(Which, batch);
        QFETCH(int, places);
        QFETCH(int, pages);
        QFETCH(int, longestName);
        const Outcome outcome = Generate(dir->path(), batch, places);
        QCOMPARE(outcome.error, QString());
        // Two pages with one name would still be reported twice and pass this count. The folded
        // set and the files on disk, compared next, would come out smaller.
        QCOMPARE(outcome.names.size(), pages);
        QCOMPARE(Folded(outcome.names).size(), pages);
        QCOMPARE(EntriesButRecord(dir->path()).size(), pages);
        if (longestName > 0) {
            qsizetype longest = 0;
            for (const QString &name : outcome.names)
                longest = std::max(longest, name.size());
            QCOMPARE(longest, longestName);
        }
    }

    // Both batches may be written into one folder only while their names stay apart, ignoring
    // case. They run in separate folders here, so the lists are compared and not the files.
    void batchesShareNoName()
    {
        const Outcome towns = Generate(dir->filePath(u"."_s), Which::Towns);
        const QString other = dir->filePath(u"road"_s);
        QVERIFY(QDir().mkdir(other));
        const Outcome roads = Generate(other, Which::TownRoad);
        QVERIFY(!Folded(towns.names).intersects(Folded(roads.names)));
    }

    // Asking for fewer places must give a prefix of the full batch, with the same names in the
    // same order and the same bytes. The 1216 pages are 19 places of 64.
    void button3IsTheStartOfButton5()
    {
        const QString three = dir->filePath(u"three"_s);
        const QString five = dir->filePath(u"five"_s);
        QVERIFY(QDir().mkdir(three) && QDir().mkdir(five));
        const Outcome first = Generate(three, Which::TownRoad, TownRoadFirstPlaceCount);
        const Outcome all = Generate(five, Which::TownRoad);
        QCOMPARE(first.names, all.names.mid(0, 1216));
        for (const QString &name : first.names)
            QCOMPARE(ReadBytes(three + u'/' + name), ReadBytes(five + u'/' + name));
    }

    void secondRunRewritesSameBytes()
    {
        const Outcome first = Generate(dir->path(), Which::TownRoad);
        // Taken between the two runs, since the second one works on the same folder.
        const auto before = Snapshot(dir->path());
        const Outcome second = Generate(dir->path(), Which::TownRoad);
        QCOMPARE(second.names, first.names);
        QCOMPARE(Snapshot(dir->path()), before);
    }

    // A batch stops before its page list is built when its pages would not
    // fit: each page needs the room, in whole blocks, beyond what the file of
    // its name takes (a free name all of it), plus one page's room for the
    // temporary file, and a file for each free name. The sizes are exact: the
    // room a run of the batch takes is all it needs. A rerun that makes
    // nothing new or bigger passes with no room at all.
    void roomForTheBatch_data()
    {
        QTest::addColumn<QString>("before"); // what the folder holds: none, all, or all but one page
        QTest::addColumn<qint64>("block");
        QTest::addColumn<qint64>("spare"); // bytes free beyond what the batch needs
        QTest::addColumn<qint64>("files"); // files the file system takes; -1: no limit
        QTest::addColumn<QString>("refused"); // "room", "files" or empty
        QTest::newRow("to the byte, blocks of 4 KiB")
            << u"none"_s << qint64(4096) << qint64(0) << qint64(-1) << QString();
        QTest::newRow("a byte short, blocks of 4 KiB")
            << u"none"_s << qint64(4096) << qint64(-1) << qint64(-1) << u"room"_s;
        QTest::newRow("a byte short, blocks of 1 byte")
            << u"none"_s << qint64(1) << qint64(-1) << qint64(-1) << u"room"_s;
        QTest::newRow("plenty, blocks of 64 KiB") << u"none"_s << qint64(65536) << qint64(1) << qint64(-1) << QString();
        // The 832 files are one for each free name. The temporary file adds to the bytes needed
        // but not to this count, so 831 is the first number refused.
        QTest::newRow("room, a file per page") << u"none"_s << qint64(4096) << qint64(0) << qint64(832) << QString();
        QTest::newRow("room, a file short") << u"none"_s << qint64(4096) << qint64(0) << qint64(831) << u"files"_s;
        // With each page already in place the need is zero, so zero bytes and zero files free must
        // still pass.
        QTest::newRow("rerun, nothing free") << u"all"_s << qint64(4096) << qint64(0) << qint64(0) << QString();
        QTest::newRow("rerun of a page gone, to the byte")
            << u"all but one"_s << qint64(4096) << qint64(0) << qint64(1) << QString();
        QTest::newRow("rerun of a page gone, a byte short")
            << u"all but one"_s << qint64(4096) << qint64(-1) << qint64(1) << u"room"_s;
        QTest::newRow("rerun of a page gone, no file free")
            << u"all but one"_s << qint64(4096) << qint64(0) << qint64(0) << u"files"_s;
    }
    // Measures a real run in one folder, works out from its file sizes what the batch should need
    // in another, and gives the check a made-up free space around that figure. The disk's real
    // free space plays no part.
    void roomForTheBatch()
    {
        QFETCH(QString, before);
        QFETCH(qint64, block);
        QFETCH(qint64, spare);
        QFETCH(qint64, files);
        QFETCH(QString, refused);
        const QString made = dir->filePath(u"made"_s);
        const QString out = dir->filePath(u"out"_s);
        QVERIFY(QDir().mkdir(made) && QDir().mkdir(out));
        const Outcome batch = Generate(made, Which::Towns);
        QCOMPARE(batch.names.size(), 832);
        // Rounds a file's size up to whole blocks. With blocks of 4096, 5000 bytes gives (5000 +
        // 4095) / 4096 = 2 blocks, or 8192 bytes, while exactly 4096 stays one block.
        const auto room = [&](const QString &name) {
            const qint64 size = QFileInfo(made + u'/' + name).size();
            return (size + block - 1) / block * block;
        };
        qint64 needed = 0;
        qint64 largest = 0;
        // Taken over the whole batch even when one page is missing, as the room for the temporary
        // file goes by the batch's largest page and not by the missing one.
        for (const QString &name : batch.names)
            largest = std::max(largest, room(name));
        qint64 growing = 0;
        if (before == u"none"_s) {
            for (const QString &name : batch.names)
                needed += room(name);
            growing = 832;
        } else {
            // The second folder gets the same pages as the first, so those left in place need no
            // further room.
            QCOMPARE(Generate(out, Which::Towns).error, QString());
            if (before == u"all but one"_s) {
                QVERIFY(QFile::remove(out + u'/' + batch.names.at(400)));
                needed = room(batch.names.at(400));
                growing = 1;
            }
        }
        // The temporary file's room is asked for only when some page is new or bigger. Adding it
        // regardless would break the rerun with nothing free.
        if (growing > 0)
            needed += largest;

        // The room check looks at the folder as the run opened it.
        PageOutput output{out, "https://www.example.com", {}};
        // The check is called directly here and not through GenerateBatch, so the test has to open
        // the folder itself.
        output.Folder = FolderHandle::Open(out);
        const Batch &towns = *FindBatch("towns");
        const MaybeFailure failure =
            CheckBatchRoom(output, SiteData::BuiltIn(), towns, 0, FolderSpace{needed + spare, block, files});
        QCOMPARE(Text(failure).isEmpty(), refused.isEmpty());
        // Sizes are worded with the same locale and one decimal as in the message. In the rows a
        // byte short, the needed and the free size can therefore read alike.
        const QLocale locale;
        if (refused == u"room"_s)
            QCOMPARE(failure->Window,
                     u"towns needs %1 for %2 new or bigger %3, but only %4 is free in \"%5\""_s.arg(
                         locale.formattedDataSize(needed, 1), LocaleNumber(growing),
                         growing == 1 ? u"page"_s : u"pages"_s, locale.formattedDataSize(needed + spare, 1), out));
        if (refused == u"files"_s)
            QCOMPARE(failure->Window,
                     u"towns makes %1 new page %2, but only %3 more files fit in \"%4\""_s.arg(
                         LocaleNumber(growing), growing == 1 ? u"file"_s : u"files"_s, LocaleNumber(files), out));
        // When the free space is not known the batch is let through, in the rows refused above as
        // well.
        QVERIFY(!CheckBatchRoom(output, SiteData::BuiltIn(), towns, 0, std::nullopt));
    }

    // A million places that name towns make 52 million pages: the count
    // and the room come from the data alone, before anything is built.
    void hugeBatchMeasuredFromTheData()
    {
        SiteData data = SiteData::BuiltIn();
        // Copies of one place, each counted in full: a million times 52 pages is 52,000,000. At
        // one 4 KiB block a page that is already about 198 GiB, well past the 100 GiB offered
        // below.
        data.Places = QList<SitePlace>(1'000'000, data.Places.first());
        PageOutput output{dir->path(), "https://www.example.com", {}};
        output.Folder = FolderHandle::Open(dir->path());
        const MaybeFailure failure =
            CheckBatchRoom(output, data, *FindBatch("towns"), 0, FolderSpace{100LL << 30, 4096});
        QVERIFY(failure.has_value());
        QVERIFY2(failure->Window.startsWith(u"towns needs "_s), qPrintable(failure->Window));
        QVERIFY2(failure->Window.contains(u" for 52000000 new or bigger pages, "_s), qPrintable(failure->Window));
    }

    // A dry run of a batch too big for the disk is not refused: it says
    // that a run would be, in the run's words, and forecasts as ever (here
    // stopped after its first page). The run itself writes nothing.
    void dryRunOfABatchTooBig()
    {
        const std::optional<FolderSpace> space = FreeSpace(dir->path());
        QVERIFY(space.has_value());
        constexpr qint64 PageBytes = 10 << 20;
        // Enough pages of at least 10 MiB to fill twice the free space. With 100 GiB free that is
        // 204,800 / 10 + 1 = 20,481 rows.
        const qint64 rows = 2 * space->FreeBytes / PageBytes + 1;
        // Reached at about 977 GiB free, where the row list itself would grow too long for a test.
        if (rows > 200'000)
            QSKIP("this disk is too large to outgrow with a test's data");
        // Opens a PHP comment that the filler lines below go into; the comment is closed where the
        // template is parsed. The title and key markers stay outside it.
        QByteArray text = "<?php $t = \"{{title}}\"; $k = \"{{sql_key}}\";\n/*\n";
        while (text.size() < PageBytes)
            text += QByteArray(126, 'x') + '\n';
        PageTemplate::Problem problem;
        SiteData data = SiteData::BuiltIn();
        data.Template = PageTemplate::Parse(text + "*/ ?>\n", problem);
        QCOMPARE(problem.Text, QString());
        // A reference into data, so the rows replaced here are the ones GenerateBatch reads. Their
        // names are all different, which makes each a new page in the empty folder.
        SiteBatchRows &keywords = RowsOf(data, *FindBatch("keywords"));
        keywords.Pages.clear();
        for (qint64 row = 0; row < rows; ++row)
            keywords.Pages.append({"Title " + QByteArray::number(row), "key", "page-" + QByteArray::number(row), {}});

        QStringList warnings;
        QStringList told;
        PageOutput output{dir->path(), "https://www.example.com", [&](const QString &name, PageOutcome outcome) {
                              told << QString::fromLatin1(DryRunWord(outcome)) + u' ' + name;
                          }};
        output.Warning = [&](const QString &warning) { warnings << warning; };
        // Returning false stops a run after the page just done. The real run is refused before it
        // gets that far; the dry run ends after one forecast and not after thousands.
        output.Progress = [](qsizetype, qsizetype) { return false; };
        const MaybeFailure refused = GenerateBatch(output, data, *FindBatch("keywords"));
        QVERIFY2(Text(refused).startsWith(u"keywords needs "_s), qPrintable(Text(refused)));
        QVERIFY(warnings.isEmpty() && told.isEmpty());

        // The same output is used again with this one change, so the warning can be compared with
        // the refusal word for word.
        output.DryRun = true;
        const MaybeFailure dryRun = GenerateBatch(output, data, *FindBatch("keywords"));
        QCOMPARE(Text(dryRun), Text(Cancelled(1, rows)));
        QCOMPARE(told, QStringList{u"new page-0.php"_s});
        QCOMPARE(warnings,
                 QStringList{Text(refused) + u", so the batch would not fit: a run stops before writing anything"_s});
        QVERIFY(Entries(dir->path()).isEmpty());
    }

    // The page command takes the folder's record lock as a batch does: a
    // page written while a prune runs waits for it, and so is never removed
    // by it. The page holds the very bytes the batch wrote, which the prune
    // would remove were it written first.
    void pageWaitsForAPrune()
    {
        const SiteData data = SiteData::BuiltIn();
        const Batch &towns = *FindBatch("towns");
        QCOMPARE(Generate(dir->path(), Which::Towns).error, QString());
        // The first page of the last place: a run of the first place prunes it.
        SiteData reversed = data;
        // With the places reversed, asking for the first page of one place gives a page of what is
        // the last place in the real order.
        std::reverse(reversed.Places.begin(), reversed.Places.end());
        const Page page = *FirstBatchPage(reversed, towns, 1);
        const QString name = QString::fromUtf8(page.BaseName + ".php");
        const QByteArray bytes = ReadBytes(dir->filePath(name));
        QVERIFY(!bytes.isEmpty());

        // Set on the page's thread and read on the batch's, hence atomic. The plain failure value
        // next to it is read only after the join.
        std::atomic<bool> waited = false;
        MaybeFailure written;
        std::thread pageRun;
        const auto view = [](const QByteArray &text) {
            return std::string_view(text.constData(), size_t(text.size()));
        };
        const PageOutput prune{
            dir->path(), "https://www.example.com", [&](const QString &, PageOutcome) {
                // The callback hears of many pages, but only the first starts the thread; a
                // started thread stays joinable until it is joined below.
                if (pageRun.joinable())
                    return;
                pageRun = std::thread([&] {
                    PageOutput output{dir->path(), "https://www.example.com", {}};
                    // Called when the page finds the record lock taken, which is the proof that it
                    // waited.
                    output.Waiting = [&] { waited = true; };
                    written = WritePage(output, view(page.Title), view(page.SqlKey), view(page.BaseName)).Failure;
                });
                // A minute at most: a page that does not wait fails the test, not hangs it.
                for (int i = 0; i < 6000 && !waited; ++i)
                    QThread::msleep(10);
            }};
        // One place keeps 52 of the 832 pages and prunes the other 780, the page being written
        // among them.
        const MaybeFailure pruned = GenerateBatch(prune, data, towns, 1, PruneMode::Prune);
        QVERIFY(pageRun.joinable());
        // Joined before the remaining checks, because a failed check returns from the function and
        // destroying a joinable std::thread ends the program.
        pageRun.join();
        QCOMPARE(Text(pruned), QString());
        QVERIFY(waited);
        QCOMPARE(Text(written), QString());
        QCOMPARE(ReadBytes(dir->filePath(name)), bytes);
        // The first place's 52 pages and the one written after the prune.
        QCOMPARE(EntriesButRecord(dir->path()).size(), 52 + 1);
    }

    // A folder where page 100 would go: pages 1 to 99 are written and listed,
    // nothing after, and no page that already existed is damaged.
    void failureInTheMiddle()
    {
        const Outcome clean = Generate(dir->path(), Which::TownRoad);
        QCOMPARE(clean.names.size(), 1408);
        // Index 99 is page 100, so 99 pages come before it.
        const QString blocked = clean.names.at(99);
        QVERIFY(QFile::remove(dir->filePath(blocked)));
        QVERIFY(QDir(dir->path()).mkdir(blocked));
        // Taken with the folder already in the page's place, so the comparison after the failed
        // run covers the pages beyond it too.
        const auto before = Snapshot(dir->path());

        const Outcome outcome = Generate(dir->path(), Which::TownRoad);
        QCOMPARE(outcome.error, u"Cannot create file \"%1/%2\". Is a directory"_s.arg(dir->path(), blocked));
        QCOMPARE(outcome.names, clean.names.mid(0, 99));
        QCOMPARE(Snapshot(dir->path()), before);

        // Into an empty folder, nothing after the failing page is written.
        const QString empty = dir->filePath(u"empty"_s);
        QVERIFY(QDir().mkpath(empty + u'/' + blocked));
        const Outcome fresh = Generate(empty, Which::TownRoad);
        QCOMPARE(fresh.names, clean.names.mid(0, 99));
        // The 99 pages written and the folder that blocks the hundredth.
        QCOMPARE(EntriesButRecord(empty).size(), 100);
        // The pages written before the failure are recorded, and only those.
        QCOMPARE(Recorded(empty).value(u"town-road"_s).keys(), [&] {
            // The record's keys come back sorted by name while the run reports pages in batch
            // order, so the expected list has to be sorted before the two can match.
            QStringList written = clean.names.mid(0, 99);
            written.sort();
            return written;
        }());
    }

private:
    // Held by pointer so that init can put a new folder in its place for each test.
    std::unique_ptr<QTemporaryDir> dir;
};

// Creates a QCoreApplication without a GUI, which initTestCase needs for installing the
// translations. The .moc include after it is required because the Q_OBJECT class is defined in a
// source file.
QTEST_GUILESS_MAIN(GeneratorsTest)
#include "test_generators.moc"
