#include "core/pagerecord.h"
#include "core/replacefile.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString PageName(int n)
{
    return u"p%1.php"_s.arg(n, 2, 10, QChar(u'0'));
}

QByteArray PageBytes(int n)
{
    return "<?php page " + QByteArray::number(n) + " ?>\r\n";
}

} // namespace

class PageRecordTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
    }

    // A smaller run remembers the larger one's pages; pruning then removes
    // exactly those that still hold the bytes written. An edited page is
    // kept and stays recorded, a page gone is forgotten, and pages the
    // batch's record does not hold are never touched: written by hand,
    // another batch's, or this batch's name held by another batch too.
    void prune()
    {
        QVERIFY(WriteBytes(dir->filePath(u"hand.php"_s), PageBytes(21)));
        const QList<MadePage> all = Run(1, 22);
        QCOMPARE(Text(UpdatePageRecord(dir->path(), u"town-road"_s, all, PruneMode::Keep).Failure), QString());
        QCOMPARE(
            Text(UpdatePageRecord(dir->path(), u"towns"_s, {all[21], {u"t.php"_s, PageDigest("t")}}, PruneMode::Keep)
                     .Failure),
            QString());

        RecordResult kept = UpdatePageRecord(dir->path(), u"town-road"_s, Run(1, 19), PruneMode::Keep);
        QCOMPARE(Text(kept.Failure), QString());
        QCOMPARE(kept.Plan.Remove, (QStringList{PageName(20), PageName(21)})); // p22 is the towns batch's too
        QVERIFY(kept.Removed.isEmpty());
        QCOMPARE(LoadPageRecord(dir->path()).value(u"town-road"_s).size(), 22);

        QVERIFY(WriteBytes(dir->filePath(PageName(20)), "edited by hand"));
        QVERIFY(QFile::remove(dir->filePath(PageName(19))));
        const QStringList before = Entries(dir->path());
        const RecordResult pruned = UpdatePageRecord(dir->path(), u"town-road"_s, Run(1, 18), PruneMode::Prune);
        QCOMPARE(Text(pruned.Failure), QString());
        QCOMPARE(pruned.Removed, QStringList{PageName(21)});
        QCOMPARE(pruned.Plan.Edited, QStringList{PageName(20)});
        QCOMPARE(pruned.Plan.Gone, QStringList{PageName(19)});

        QStringList after = before;
        after.removeOne(PageName(21));
        QCOMPARE(Entries(dir->path()), after);
        QVERIFY(after.contains(u"hand.php"_s));
        QCOMPARE(ReadBytes(dir->filePath(PageName(20))), QByteArray("edited by hand"));

        const PageRecord record = LoadPageRecord(dir->path());
        QStringList recorded = record.value(u"town-road"_s).keys();
        QCOMPARE(recorded.size(), 20); // 1 to 18, the edited 20 and the shared 22
        QVERIFY(recorded.contains(PageName(20)) && recorded.contains(PageName(22)));
        QCOMPARE(record.value(u"towns"_s).size(), 2);
    }

    // A record that cannot be trusted reads as empty, and a run over it
    // removes nothing: it only starts a new record with its own pages.
    void untrustedRecord_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("missing") << u"missing"_s;
        QTest::newRow("empty") << u"empty"_s;
        QTest::newRow("half-written") << u"half"_s;
        QTest::newRow("one byte changed") << u"flipped"_s;
        QTest::newRow("random bytes") << u"random"_s;
        QTest::newRow("a folder") << u"folder"_s;
    }
    void untrustedRecord()
    {
        QFETCH(QString, damage);
        QCOMPARE(Text(UpdatePageRecord(dir->path(), u"towns"_s, Run(1, 6), PruneMode::Keep).Failure), QString());
        const QByteArray good = ReadBytes(RecordPath());
        QVERIFY(good.contains("towns\tp06.php\t"));
        QVERIFY(ParsePageRecord(good).has_value());

        QVERIFY(QFile::remove(RecordPath()));
        if (damage == u"empty")
            QVERIFY(WriteBytes(RecordPath(), ""));
        if (damage == u"half")
            QVERIFY(WriteBytes(RecordPath(), good.first(good.indexOf("p04.php"))));
        if (damage == u"flipped")
            QVERIFY(WriteBytes(RecordPath(), QByteArray(good).replace("p03.php", "p05.php")));
        if (damage == u"random") {
            QByteArray noise(600, Qt::Uninitialized);
            for (qsizetype i = 0; i < noise.size(); ++i)
                noise[i] = char(i * 37 + 11);
            QVERIFY(WriteBytes(RecordPath(), noise));
        }
        if (damage == u"folder")
            QVERIFY(QDir(dir->path()).mkdir(QString::fromLatin1(PageRecordFileName)));
        QVERIFY(LoadPageRecord(dir->path()).isEmpty());

        const auto pages = [&] {
            QStringList entries = Entries(dir->path());
            entries.removeOne(QString::fromLatin1(PageRecordFileName));
            return entries;
        };
        const QStringList before = pages();
        const RecordResult result = UpdatePageRecord(dir->path(), u"towns"_s, Run(1, 2), PruneMode::Prune);
        QVERIFY(result.Removed.isEmpty());
        QVERIFY(result.Plan.Remove.isEmpty());
        QCOMPARE(pages(), before);
        if (damage == u"folder") {
            QVERIFY(result.Failure.has_value());
        } else {
            QCOMPARE(Text(result.Failure), QString());
            QCOMPARE(LoadPageRecord(dir->path()).value(u"towns"_s).keys(), (QStringList{PageName(1), PageName(2)}));
        }
    }

    // Names keep every byte through the record, tabs and line breaks included.
    void oddNamesRoundTrip()
    {
        PageRecord record;
        record[u"keywords"_s][u"a\tb\nc%41 ção.php"_s] = PageDigest("x");
        record[u"town-road"_s][u"p.php"_s] = PageDigest("y");
        QCOMPARE(ParsePageRecord(PageRecordText(record)), std::optional<PageRecord>(record));
    }

    // Runs at once each add their batch; none is lost and the record is whole.
    void concurrentRunsLoseNothing()
    {
        constexpr int Runs = 8;
        const QList<MadePage> made = Run(1, 30);
        QVERIFY(!made.isEmpty());
        QList<pid_t> children;
        for (int run = 0; run < Runs; ++run) {
            const pid_t child = fork();
            if (child == 0) {
                bool ok = true;
                for (int round = 0; round < 5; ++round)
                    ok = !UpdatePageRecord(dir->path(), u"batch%1"_s.arg(run), made, PruneMode::Keep).Failure && ok;
                _exit(ok ? 0 : 1);
            }
            QVERIFY(child > 0);
            children << child;
        }
        for (const pid_t child : children) {
            int status = -1;
            QCOMPARE(waitpid(child, &status, 0), child);
            QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        const PageRecord record = LoadPageRecord(dir->path());
        QCOMPARE(record.size(), Runs);
        for (const RecordedPages &pages : record)
            QCOMPARE(pages.size(), 30);
    }

private:
    // A run writes pages first..last into the folder; returns what it made.
    QList<MadePage> Run(int first, int last)
    {
        QList<MadePage> made;
        for (int n = first; n <= last; ++n) {
            if (ReplaceFile(dir->filePath(PageName(n)), PageBytes(n)).Failure)
                return {};
            made.append({PageName(n), PageDigest(PageBytes(n))});
        }
        return made;
    }

    QString RecordPath() const { return dir->filePath(QString::fromLatin1(PageRecordFileName)); }

    std::unique_ptr<QTemporaryDir> dir;
};

QTEST_GUILESS_MAIN(PageRecordTest)
#include "test_pagerecord.moc"
