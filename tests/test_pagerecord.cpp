#include "record/pagerecord.h"
#include "core/replacefile.h"
#include "recordtext.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <new>

#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_CLANG_ASAN
#endif
#endif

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

// A run's update of the record of folder, with the lock taken for just this
// update.
RecordResult Update(const QString &folder, const QString &batch, const MadePages &made, PruneMode mode)
{
    PageRecordLock lock(folder);
    return UpdatePageRecord(lock, batch, made, mode);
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
        QCOMPARE(Text(Update(dir->path(), u"town-road"_s, all, PruneMode::Keep).Failure), QString());
        QCOMPARE(
            Text(Update(dir->path(), u"towns"_s, {all[21], {u"t.php"_s, PageDigest("t")}}, PruneMode::Keep).Failure),
            QString());

        RecordResult kept = Update(dir->path(), u"town-road"_s, Run(1, 19), PruneMode::Keep);
        QCOMPARE(Text(kept.Failure), QString());
        QCOMPARE(kept.Plan.Remove, (QStringList{PageName(20), PageName(21)})); // p22 is the towns batch's too
        QVERIFY(kept.Removed.isEmpty());
        QCOMPARE(Recorded(dir->path()).value(u"town-road"_s).size(), 22);

        QVERIFY(WriteBytes(dir->filePath(PageName(20)), "edited by hand"));
        QVERIFY(QFile::remove(dir->filePath(PageName(19))));
        const QStringList before = Entries(dir->path());
        const RecordResult pruned = Update(dir->path(), u"town-road"_s, Run(1, 18), PruneMode::Prune);
        QCOMPARE(Text(pruned.Failure), QString());
        QCOMPARE(pruned.Removed, QStringList{PageName(21)});
        QCOMPARE(pruned.Plan.Edited, QStringList{PageName(20)});
        QCOMPARE(pruned.Plan.Gone, QStringList{PageName(19)});

        QStringList after = before;
        after.removeOne(PageName(21));
        QCOMPARE(Entries(dir->path()), after);
        QVERIFY(after.contains(u"hand.php"_s));
        QCOMPARE(ReadBytes(dir->filePath(PageName(20))), QByteArray("edited by hand"));

        const RecordPages record = Recorded(dir->path());
        QStringList recorded = record.value(u"town-road"_s).keys();
        QCOMPARE(recorded.size(), 20); // 1 to 18, the edited 20 and the shared 22
        QVERIFY(recorded.contains(PageName(20)) && recorded.contains(PageName(22)));
        QCOMPARE(record.value(u"towns"_s).size(), 2);
    }

    // A record that tells nothing reads as empty, and a run over it removes
    // nothing: it only starts a new record with its own pages. (A damaged
    // record that still holds whole lines: damagedRecord.)
    void untrustedRecord_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("missing") << u"missing"_s;
        QTest::newRow("empty") << u"empty"_s;
        QTest::newRow("random bytes") << u"random"_s;
        QTest::newRow("a folder") << u"folder"_s;
    }
    void untrustedRecord()
    {
        QFETCH(QString, damage);
        QCOMPARE(Text(Update(dir->path(), u"towns"_s, Run(1, 6), PruneMode::Keep).Failure), QString());
        const QByteArray good = ReadBytes(RecordPath());
        QVERIFY(good.contains("towns\tp06.php\t"));
        QVERIFY(CompactRecord::Parse(good).has_value());

        QVERIFY(QFile::remove(RecordPath()));
        if (damage == u"empty")
            QVERIFY(WriteBytes(RecordPath(), ""));
        if (damage == u"random") {
            QByteArray noise(600, Qt::Uninitialized);
            for (qsizetype i = 0; i < noise.size(); ++i)
                noise[i] = char(i * 37 + 11);
            QVERIFY(WriteBytes(RecordPath(), noise));
        }
        if (damage == u"folder")
            QVERIFY(QDir(dir->path()).mkdir(QString::fromLatin1(PageRecordFileName)));
        const CompactRecord loaded = CompactRecord::Load(FolderHandle::Open(dir->path()));
        QVERIFY(loaded.isEmpty());
        QVERIFY(loaded.Dropped().isEmpty());

        const auto pages = [&] {
            QStringList entries = Entries(dir->path());
            entries.removeOne(QString::fromLatin1(PageRecordFileName));
            entries.removeOne(QString::fromLatin1(DamagedRecordFileName)); // random bytes are kept aside
            return entries;
        };
        const QStringList before = pages();
        const RecordResult result = Update(dir->path(), u"towns"_s, Run(1, 2), PruneMode::Prune);
        QVERIFY(result.Removed.isEmpty());
        QVERIFY(result.Plan.Remove.isEmpty());
        QCOMPARE(pages(), before);
        if (damage == u"folder") {
            QVERIFY(result.Failure.has_value());
        } else {
            QCOMPARE(Text(result.Failure), QString());
            QCOMPARE(Recorded(dir->path()).value(u"towns"_s).keys(), (QStringList{PageName(1), PageName(2)}));
        }
    }

    // A damaged record (one byte changed, cut short, a line added, or no
    // record of this version) is said to be damaged, with why; the run keeps
    // every whole line it still reads, so the other batch's pages stay
    // known, and keeps the damaged file aside, in place of what held that
    // name (a link is replaced, never followed). Nothing is removed that
    // the record did not hold as written.
    void damagedRecord_data()
    {
        QTest::addColumn<QByteArray>("from"); // replaced in the good record
        QTest::addColumn<QByteArray>("to"); // "cut": cut off where from starts
        QTest::addColumn<QList<int>>("towns"); // the towns pages still known
        QTest::addColumn<QString>("reason");
        const QList<int> all{1, 2, 3, 4, 5, 6};
        QTest::newRow("a byte in a line") << QByteArray("towns\tp03.php") << QByteArray("towns p03.php")
                                          << QList<int>{1, 2, 4, 5, 6} << u"line 7 is not a record line"_s;
        QTest::newRow("a byte in a digest") << "p04.php\t" + PageDigest(PageBytes(4)).toHex().first(7)
                                            << "p04.php\t" + PageDigest(PageBytes(4)).toHex().first(6) + 'G'
                                            << QList<int>{1, 2, 3, 5, 6} << u"line 8 is not a record line"_s;
        QTest::newRow("a byte in the checksum line")
            << QByteArray("\nend\t") << QByteArray("\nend\t0") << all << u"its checksum does not match its lines"_s;
        QTest::newRow("cut off in a line")
            << QByteArray("p05.php") << QByteArray("cut") << QList<int>{1, 2, 3, 4} << u"it is cut short"_s;
        QTest::newRow("cut off after a line")
            << QByteArray("end\t") << QByteArray("cut") << all << u"it is cut short"_s;
        QTest::newRow("a line of garbage") << QByteArray("towns\tp01.php") << QByteArray("garbage\ntowns\tp01.php")
                                           << all << u"line 5 is not a record line"_s;
        QTest::newRow("another version") << QByteArray("record 1\n") << QByteArray("record 2\n") << QList<int>{}
                                         << u"it is a record of another version of this program"_s;
        QTest::newRow("no record") << QByteArray("landing-pages record 1\n") << QByteArray("# my notes\n")
                                   << QList<int>{} << u"it is not a record of this program"_s;
    }
    void damagedRecord()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QList<int>, towns);
        QFETCH(QString, reason);
        // keywords' 11 to 13 come first in the record (lines 2 to 4), then
        // towns' 1 to 6.
        QCOMPARE(Text(Update(dir->path(), u"towns"_s, Run(1, 6), PruneMode::Keep).Failure), QString());
        QCOMPARE(Text(Update(dir->path(), u"keywords"_s, Run(11, 13), PruneMode::Keep).Failure), QString());
        const QByteArray good = ReadBytes(RecordPath());
        QVERIFY(good.contains(from));
        const QByteArray damaged = to == "cut" ? good.first(good.indexOf(from))
                                               : QByteArray(good).replace(good.indexOf(from), from.size(), to);
        QVERIFY(WriteBytes(RecordPath(), damaged));
        const QString aside = dir->filePath(QString::fromLatin1(DamagedRecordFileName));
        QVERIFY(WriteBytes(dir->filePath(u"mine.txt"_s), "mine"));
        QVERIFY(QFile::link(dir->filePath(u"mine.txt"_s), aside));
        QStringList knownTowns;
        for (const int n : towns)
            knownTowns << PageName(n);

        const FolderState state = ReadFolderState(dir->path());
        QCOMPARE(Text(state.Failure), QString());
        QVERIFY(state.RecordDamaged);
        QCOMPARE(state.RecordDamage, reason);
        const auto batchState = [&](const FolderState &folder, const QString &name) {
            for (const RecordedBatchState &batch : folder.Batches) {
                if (batch.Batch == name)
                    return batch.Recorded;
            }
            return qsizetype(0);
        };
        QCOMPARE(batchState(state, u"towns"_s), towns.size());

        // The keywords run prunes: only pages the record still holds as
        // written could go, and it made them all again.
        const QStringList before = Entries(dir->path());
        const RecordResult result = Update(dir->path(), u"keywords"_s, Run(11, 13), PruneMode::Prune);
        QCOMPARE(Text(result.Failure), QString());
        QCOMPARE(result.Damage, reason);
        QVERIFY(result.Removed.isEmpty());
        QCOMPARE(Entries(dir->path()), before);
        QCOMPARE(ReadBytes(aside), damaged);
        QVERIFY(!QFileInfo(aside).isSymLink());
        QCOMPARE(ReadBytes(dir->filePath(u"mine.txt"_s)), QByteArray("mine"));

        const std::optional<CompactRecord> saved = CompactRecord::Parse(ReadBytes(RecordPath()));
        QVERIFY(saved.has_value());
        QCOMPARE(Recorded(*saved).value(u"towns"_s).keys(), knownTowns);
        QCOMPARE(Recorded(*saved).value(u"keywords"_s).keys(), (QStringList{PageName(11), PageName(12), PageName(13)}));
        const FolderState after = ReadFolderState(dir->path());
        QVERIFY(!after.RecordDamaged);
        QCOMPARE(batchState(after, u"towns"_s), towns.size());
        for (const QString &name : knownTowns)
            QVERIFY(!after.Untracked.contains(name.toUtf8()));
    }

    // Names keep every byte through the record, tabs and line breaks
    // included: written, the record is whole, and read back its names are
    // the names written (one that is no page's, as the name dropped, which
    // the next update leaves out).
    void oddNamesRoundTrip()
    {
        const QString odd = u"a\tb\nc%41 ção.php"_s;
        RecordPages written;
        written[u"keywords"_s] = {{odd, PageDigest("x")}, {u"c%41 ção.php"_s, PageDigest("z")}};
        QCOMPARE(Text(Update(dir->path(), u"keywords"_s, {{odd, PageDigest("x")}, {u"c%41 ção.php"_s, PageDigest("z")}},
                             PruneMode::Keep)
                          .Failure),
                 QString());
        const QByteArray text = ReadBytes(RecordPath());
        QCOMPARE(text, RecordText(written));
        const std::optional<CompactRecord> read = CompactRecord::Parse(text);
        QVERIFY(read.has_value());
        QCOMPARE(read->Dropped(), QStringList{odd});
        written[u"keywords"_s].remove(odd);
        QCOMPARE(Recorded(*read), written);

        const RecordResult next = Update(dir->path(), u"town-road"_s, {{u"p.php"_s, PageDigest("y")}}, PruneMode::Keep);
        QCOMPARE(Text(next.Failure), QString());
        QCOMPARE(next.Dropped, QStringList{odd});
        written[u"town-road"_s][u"p.php"_s] = PageDigest("y");
        QCOMPARE(ReadBytes(RecordPath()), RecordText(written));
        QCOMPARE(Recorded(dir->path()), written);
    }

    // A record entry whose name is not a page's plain file name is never acted
    // on, though its digest matches: it is dropped from the record, told
    // once, and whatever holds the name stays. Pages are deterministic and
    // the record is as writable as the folder, so the name is all there is.
    void foreignNamesAreNeverTouched_data()
    {
        QTest::addColumn<QString>("name"); // "ABS" stands for an absolute path beside the folder
        QTest::addColumn<QString>("victim"); // relative to the test's folder; empty: nothing to hold it
        QTest::newRow("parent folder") << u"../victim.txt"_s << u"victim.txt"_s;
        QTest::newRow("parent folder, a page") << u"../victim.php"_s << u"victim.php"_s;
        QTest::newRow("sub-folder") << u"sub/x.php"_s << u"out/sub/x.php"_s;
        QTest::newRow("linked sub-folder") << u"link/x.php"_s << u"elsewhere/x.php"_s;
        QTest::newRow("absolute") << u"ABS"_s << u"abs.php"_s;
        QTest::newRow("not a page") << u"notes.txt"_s << u"out/notes.txt"_s;
        QTest::newRow("php, then more") << u"x.php~"_s << u"out/x.php~"_s;
        QTest::newRow("line break") << u"a\nb.php"_s << u"out/a\nb.php"_s;
        QTest::newRow("escape") << u"a\x1b[31m.php"_s << u"out/a\x1b[31m.php"_s;
        QTest::newRow("delete") << u"a\x7f.php"_s << u"out/a\x7f.php"_s;
        QTest::newRow("C1 control") << u"a\u0085.php"_s << u"out/a\u0085.php"_s;
        QTest::newRow("dot") << u"."_s << QString();
        QTest::newRow("dot dot") << u".."_s << QString();
    }
    void foreignNamesAreNeverTouched()
    {
        QFETCH(QString, name);
        QFETCH(QString, victim);
        const QString out = dir->filePath(u"out"_s);
        QVERIFY(QDir().mkpath(out + u"/sub"_s));
        QVERIFY(QDir().mkpath(dir->filePath(u"elsewhere"_s)));
        QVERIFY(QFile::link(dir->filePath(u"elsewhere"_s), out + u"/link"_s));
        if (name == u"ABS")
            name = dir->filePath(victim);
        const QByteArray bytes = "<?php the operator's own ?>\r\n";
        if (!victim.isEmpty())
            QVERIFY(WriteBytes(dir->filePath(victim), bytes));
        // Beside it, pages the batch no longer makes, one of them in capitals:
        // the prune does run.
        QVERIFY(WriteBytes(out + u"/old.php"_s, PageBytes(1)));
        QVERIFY(WriteBytes(out + u"/OLD2.PHP"_s, PageBytes(2)));
        RecordPages record;
        record[u"keywords"_s] = {{name, PageDigest(bytes)},
                                 {u"old.php"_s, PageDigest(PageBytes(1))},
                                 {u"OLD2.PHP"_s, PageDigest(PageBytes(2))}};
        record[u"towns"_s] = {{name, PageDigest(bytes)}};
        const QString recordPath = out + u'/' + QString::fromLatin1(PageRecordFileName);
        QVERIFY(WriteBytes(recordPath, RecordText(record)));

        QVERIFY(!IsPageFileName(name));
        QVERIFY(!PlanPrune(FolderHandle::Open(out), CompactRecord::Load(FolderHandle::Open(out)), u"keywords"_s, {}).Remove.contains(name));
        const RecordResult result = Update(out, u"keywords"_s, {}, PruneMode::Prune);
        QCOMPARE(Text(result.Failure), QString());
        QCOMPARE(result.Dropped, QStringList{name});
        QCOMPARE(result.Removed, (QStringList{u"OLD2.PHP"_s, u"old.php"_s}));
        if (!victim.isEmpty())
            QCOMPARE(ReadBytes(dir->filePath(victim)), bytes);
        QCOMPARE(ReadBytes(recordPath), RecordText({}));
        QVERIFY(Update(out, u"keywords"_s, {}, PruneMode::Prune).Dropped.isEmpty());
    }

    // The folder is opened once: swapped for a link to another folder
    // mid-run, it is still the first folder whose pages are pruned, and the
    // record is saved into it too, through the folder as opened.
    void folderSwappedMidRun()
    {
        const QString out = dir->filePath(u"out"_s);
        const QString other = dir->filePath(u"other"_s);
        QVERIFY(QDir().mkdir(out) && QDir().mkdir(other));
        for (const QString &folder : {out, other})
            QVERIFY(WriteBytes(folder + u'/' + PageName(1), PageBytes(1)));
        QCOMPARE(Text(Update(out, u"towns"_s, {{PageName(1), PageDigest(PageBytes(1))}}, PruneMode::Keep).Failure),
                 QString());

        PageRecordLock lock(out);
        QCOMPARE(Text(lock.Failure()), QString());
        QVERIFY(QDir().rename(out, dir->filePath(u"moved"_s)));
        QVERIFY(QFile::link(other, out));
        const RecordResult result = UpdatePageRecord(lock, u"towns"_s, {}, PruneMode::Prune);
        QCOMPARE(result.Removed, QStringList{PageName(1)});
        QCOMPARE(Text(result.Failure), QString());
        QCOMPARE(Entries(other), QStringList{PageName(1)});
        QCOMPARE(Entries(dir->filePath(u"moved"_s)), QStringList{QString::fromLatin1(PageRecordFileName)});
        QCOMPARE(ReadBytes(dir->filePath(u"moved/"_s + QString::fromLatin1(PageRecordFileName))), RecordText({}));
    }

    // What a killed run's journal holds, and what the next run and a status
    // make of it. Each case starts from a record of towns: p01 with its
    // bytes, p02 with bytes since replaced by p02's second form on disk.
    void journalIsReplayed_data()
    {
        QTest::addColumn<QByteArray>("journal");
        QTest::addColumn<QStringList>("asWritten"); // towns' pages as written after the replay
        QTest::addColumn<QStringList>("otherBatch"); // keywords' recorded pages after it
        const auto line = [](const char *batch, const QString &name, const QByteArray &bytes) {
            return QByteArray(batch) + '\t' + name.toUtf8() + '\t' + PageDigest(bytes).toHex() + '\n';
        };
        const QByteArray second = line("towns", PageName(2), PageBytes(102));
        const QStringList both{PageName(1), PageName(2)};
        QTest::newRow("a page written") << second << both << QStringList();
        QTest::newRow("a new page written") << second + line("towns", PageName(3), PageBytes(3))
                                            << QStringList{PageName(1), PageName(2), PageName(3)} << QStringList();
        QTest::newRow("torn last line") << second + line("towns", PageName(3), PageBytes(3)).chopped(5) << both
                                        << QStringList();
        QTest::newRow("killed before the page took its name")
            << line("towns", PageName(1), PageBytes(201)) + second << both << QStringList();
        QTest::newRow("damaged lines passed over") << QByteArray("towns\tp01.php\n\0\xff\t\t\ntowns\t../x.php\t")
                + PageDigest(PageBytes(1)).toHex() + "\ntowns\tp02.php\t" + PageDigest(PageBytes(102)).toHex().toUpper()
                + "\n" + second << both << QStringList();
        QTest::newRow("another batch's run")
            << line("keywords", PageName(3), PageBytes(3)) << QStringList{PageName(1)} << QStringList{PageName(3)};
        QTest::newRow("empty") << QByteArray() << QStringList{PageName(1)} << QStringList();
    }

    void journalIsReplayed()
    {
        QFETCH(QByteArray, journal);
        QFETCH(QStringList, asWritten);
        QFETCH(QStringList, otherBatch);
        const QString out = dir->path();
        for (int n : {1, 2, 3})
            QVERIFY(WriteBytes(dir->filePath(PageName(n)), PageBytes(n)));
        QCOMPARE(Text(Update(out, u"towns"_s,
                             {{PageName(1), PageDigest(PageBytes(1))}, {PageName(2), PageDigest(PageBytes(2))}},
                             PruneMode::Keep)
                          .Failure),
                 QString());
        QVERIFY(WriteBytes(dir->filePath(PageName(2)), PageBytes(102)));
        const QString journalFile = dir->filePath(QString::fromLatin1(PageJournalFileName));
        QVERIFY(WriteBytes(journalFile, journal));

        // A status reads the journal as replayed, and writes nothing.
        const QByteArray record = ReadBytes(dir->filePath(QString::fromLatin1(PageRecordFileName)));
        const auto check = [&](const FolderState &state) {
            QCOMPARE(Text(state.Failure), QString());
            QVERIFY(!state.RecordDamaged);
            qsizetype towns = 0;
            for (const RecordedBatchState &batch : state.Batches) {
                if (batch.Batch == u"towns"_s) {
                    towns = batch.AsWritten;
                    QCOMPARE(batch.Recorded - batch.AsWritten, asWritten.contains(PageName(2)) ? 0 : 1);
                } else {
                    QCOMPARE(batch.Batch, u"keywords"_s);
                    QCOMPARE(batch.AsWritten, otherBatch.size());
                }
            }
            QCOMPARE(towns, asWritten.size());
        };
        check(ReadFolderState(out));
        QCOMPARE(ReadBytes(journalFile), journal);
        QCOMPARE(ReadBytes(dir->filePath(QString::fromLatin1(PageRecordFileName))), record);

        // The next run replays it into the record and removes it.
        {
            PageRecordLock lock(out);
            QCOMPARE(Text(UpdatePageRecord(lock, u"towns"_s, {}, PruneMode::Keep, RunScope::Partial).Failure),
                     QString());
        }
        QVERIFY(!QFileInfo::exists(journalFile));
        check(ReadFolderState(out));
        QStringList towns = asWritten;
        if (!towns.contains(PageName(2)))
            towns << PageName(2); // recorded still, with its old digest
        towns.sort();
        QCOMPARE(Recorded(out).value(u"towns"_s).keys(), towns);
    }

    // What holds the journal's name may be no journal: it is never followed,
    // waited on or taken for one, and the run that comes writes its own.
    void journalOfAnotherKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << u"fifo"_s;
        QTest::newRow("link to a journal") << u"link"_s;
        QTest::newRow("folder") << u"folder"_s;
    }

    void journalOfAnotherKind()
    {
        QFETCH(QString, kind);
        const QString out = dir->filePath(u"out"_s);
        QVERIFY(QDir().mkdir(out));
        const QString journalFile = out + u'/' + QString::fromLatin1(PageJournalFileName);
        const QString elsewhere = dir->filePath(u"elsewhere"_s);
        QVERIFY(WriteBytes(out + u'/' + PageName(1), PageBytes(1)));
        QVERIFY(
            WriteBytes(elsewhere, "towns\t" + PageName(1).toUtf8() + '\t' + PageDigest(PageBytes(1)).toHex() + '\n'));
        if (kind == u"fifo"_s)
            QCOMPARE(::mkfifo(QFile::encodeName(journalFile).constData(), 0600), 0);
        else if (kind == u"link"_s)
            QVERIFY(QFile::link(elsewhere, journalFile));
        else
            QVERIFY(QDir().mkdir(journalFile));

        const FolderState state = ReadFolderState(out);
        QCOMPARE(Text(state.Failure), QString());
        QVERIFY(state.Batches.isEmpty());
        QCOMPARE(state.Untracked, QByteArrayList{PageName(1).toUtf8()});

        PageRecordLock lock(out);
        QCOMPARE(Text(lock.Failure()), QString());
        QVERIFY(lock.Record().isEmpty());
        const QByteArray name = PageName(1).toUtf8();
        const QByteArray digest = PageDigest(PageBytes(1));
        const PageNote note{name, digest};
        const MaybeFailure noted = lock.Journal("towns", {&note, 1});
        if (kind == u"folder"_s) {
            QVERIFY(Text(noted).contains(QString::fromLatin1(PageJournalFileName)));
            return;
        }
        QCOMPARE(Text(noted), QString());
        QVERIFY(QFileInfo(journalFile).isFile() && !QFileInfo(journalFile).isSymLink());
        QCOMPARE(ReadBytes(elsewhere).count('\n'), 1);
        QCOMPARE(
            Text(
                UpdatePageRecord(lock, u"towns"_s, {{PageName(1), PageDigest(PageBytes(1))}}, PruneMode::Keep).Failure),
            QString());
        QVERIFY(!QFileInfo::exists(journalFile));
    }

    // A killed run's journal costs the next status or run its size in
    // memory, not what a record may take at most: in a process allowed
    // 512 MiB more address space than it has, both read and replay it.
    void journalReadWithinLittleMemory()
    {
#if defined(__SANITIZE_ADDRESS__) || defined(UNDER_CLANG_ASAN)
        QSKIP("the address sanitizer reserves more address space than the limit allows");
#endif
        const QString out = dir->path();
        QVERIFY(WriteBytes(dir->filePath(PageName(1)), PageBytes(1)));
        QVERIFY(WriteBytes(dir->filePath(QString::fromLatin1(PageJournalFileName)),
                           "towns\t" + PageName(1).toUtf8() + '\t' + PageDigest(PageBytes(1)).toHex() + '\n'));
        QFile statm(u"/proc/self/statm"_s);
        QVERIFY(statm.open(QIODevice::ReadOnly));
        const rlim_t used = statm.readLine().split(' ').value(0).toULongLong() * rlim_t(::sysconf(_SC_PAGESIZE));
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            const rlimit limit{used + (rlim_t(512) << 20), used + (rlim_t(512) << 20)};
            if (::setrlimit(RLIMIT_AS, &limit) != 0)
                ::_exit(3);
            try {
                const FolderState state = ReadFolderState(out);
                if (state.Batches.size() != 1 || state.Batches[0].AsWritten != 1)
                    ::_exit(1);
                PageRecordLock lock(out);
                ::_exit(lock.Record().Batch(u"towns"_s).size() == 1 ? 0 : 2);
            } catch (const std::bad_alloc &) {
                ::_exit(4);
            }
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0); // 4: out of memory
    }

    // Runs into one folder take turns: a second run waits for the first to
    // release the lock, and hears once that it is waiting. The first run here
    // lets go only once told so, so the test needs no timing of its own.
    void secondRunWaitsItsTurn()
    {
        int toHolder[2];
        int fromHolder[2];
        QCOMPARE(pipe(toHolder), 0);
        QCOMPARE(pipe(fromHolder), 0);
        const pid_t holder = fork();
        if (holder == 0) {
            PageRecordLock lock(dir->path());
            char byte = lock.Failure() ? 'f' : 'l';
            if (write(fromHolder[1], &byte, 1) != 1)
                _exit(2);
            // Not told within a minute: let go anyway, so the test fails
            // rather than hangs.
            pollfd told{toHolder[0], POLLIN, 0};
            poll(&told, 1, 60000);
            const RecordResult saved =
                UpdatePageRecord(lock, u"towns"_s, {{PageName(1), PageDigest(PageBytes(1))}}, PruneMode::Keep);
            _exit(saved.Failure ? 1 : 0);
        }
        QVERIFY(holder > 0);
        char byte = 0;
        QCOMPARE(read(fromHolder[0], &byte, 1), 1);
        QCOMPARE(byte, 'l');

        int told = 0;
        PageRecordLock lock(dir->path(), [&] {
            ++told;
            const char go = 'g';
            QCOMPARE(write(toHolder[1], &go, 1), 1);
        });
        QCOMPARE(Text(lock.Failure()), QString());
        QCOMPARE(told, 1);
        int status = -1;
        QCOMPARE(waitpid(holder, &status, 0), holder);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // The lock is on the record the holder saved, and reads it.
        QCOMPARE(Recorded(CompactRecord::Parse(lock.Text()).value_or(CompactRecord())).value(u"towns"_s).keys(),
                 QStringList{PageName(1)});
        const RecordResult result = UpdatePageRecord(lock, u"keywords"_s, {}, PruneMode::Keep);
        QCOMPARE(Text(result.Failure), QString());
        QCOMPARE(Recorded(dir->path()).keys(), QStringList{u"towns"_s});
        for (const int fd : {toHolder[0], toHolder[1], fromHolder[0], fromHolder[1]})
            close(fd);
    }

    // A run that takes the lock where there was no record, and fails before
    // its update, leaves no empty record behind; one that was there stays.
    void failedRunLeavesNoRecord()
    {
        {
            PageRecordLock lock(dir->path());
        }
        QVERIFY(Entries(dir->path()).isEmpty());
        QCOMPARE(Text(Update(dir->path(), u"towns"_s, Run(1, 1), PruneMode::Keep).Failure), QString());
        const QByteArray saved = ReadBytes(RecordPath());
        {
            PageRecordLock lock(dir->path());
        }
        QCOMPARE(ReadBytes(RecordPath()), saved);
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
                    ok = !Update(dir->path(), u"batch%1"_s.arg(run), made, PruneMode::Keep).Failure && ok;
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
        const RecordPages record = Recorded(dir->path());
        QCOMPARE(record.size(), Runs);
        for (const QMap<QString, QByteArray> &pages : record)
            QCOMPARE(pages.size(), 30);
    }

    // The record is written as it is made: this batch's pages made and kept
    // merged by name among the other batches' lines, byte for byte the text
    // of the record it stands for. Names that need encoding and made pages
    // given out of name order included.
    void writtenRecordIsItsText()
    {
        QList<MadePage> first = Run(1, 6);
        first.append({u"tab\there.php"_s, PageDigest("tab")});
        QCOMPARE(Text(Update(dir->path(), u"town-road"_s, first, PruneMode::Keep).Failure), QString());
        QCOMPARE(Text(Update(dir->path(), u"a-batch"_s, Run(3, 4), PruneMode::Keep).Failure), QString());
        QCOMPARE(Text(Update(dir->path(), u"zz%batch"_s, Run(5, 5), PruneMode::Keep).Failure), QString());
        QList<MadePage> second = Run(8, 9);
        second.prepend({PageName(2), PageDigest("edited")});
        second.append({u"%.php"_s, PageDigest("percent")});
        QCOMPARE(Text(Update(dir->path(), u"town-road"_s, MadePages(second), PruneMode::Keep).Failure), QString());

        RecordPages expected;
        for (const MadePage &page : Run(3, 4))
            expected[u"a-batch"_s][page.FileName] = page.Digest;
        expected[u"zz%batch"_s][PageName(5)] = PageDigest(PageBytes(5));
        for (const QList<MadePage> &run : {first, second}) {
            for (const MadePage &page : run)
                expected[u"town-road"_s][page.FileName] = page.Digest;
        }
        // The tab's page was never written, so it is gone from the folder.
        expected[u"town-road"_s].remove(u"tab\there.php"_s);
        QCOMPARE(ReadBytes(RecordPath()), RecordText(expected));
        QCOMPARE(Recorded(dir->path()), expected);
    }

    // The record keeps names in the order their text has (UTF-16, as
    // QString compares them), which is not their bytes' order past the first
    // 55,296 characters: a run's written record is still byte for byte its
    // text, and every name is found again, in its batch and across batches,
    // by the merge of made and kept pages, by the prune and by the status.
    void namesInTheirTextsOrder_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::newRow("ASCII") << QStringList{u"b.php"_s, u"a.php"_s, u"a-b.php"_s, u"A.php"_s, u"ab.php"_s};
        QTest::newRow("accents") << QStringList{u"ção.php"_s, u"cao.php"_s, u"zé.php"_s,
                                                u"Zé.php"_s,  u"ze.php"_s,  u"é.php"_s};
        QTest::newRow("beyond 16 bits and private use")
            << QStringList{u"\U0001F600.php"_s, u"\uE000.php"_s,  u"\uFFFD.php"_s,     u"a\U00010000.php"_s,
                           u"a\uE000.php"_s,    u"a\uD7FF.php"_s, u"\U0010FFFD.php"_s, u"\u00E9.php"_s};
        // A batch's names share long beginnings, passed over a word at a
        // time: names that first differ before, at and after a word's edge,
        // or where one ends, and a percent sign, which the record encodes.
        QTest::newRow("long shared beginnings")
            << QStringList{u"chacara-a-venda-\U0001F600.php"_s, u"chacara-a-venda-\uE000.php"_s,
                           u"chacara-a-venda-.php"_s,          u"chacara-a-venda.php"_s,
                           u"chacara-a-venda-ab.php"_s,        u"chacara-a-venda-aa.php"_s,
                           u"chacara-b.php"_s,                 u"chacara-a-venda-50%.php"_s,
                           u"chacara-a-venda-%25.php"_s,       u"Chacara-a-venda-\u00E9.php"_s};
    }
    void namesInTheirTextsOrder()
    {
        QFETCH(QStringList, names);
        const auto made = [&](const QStringList &some) {
            QList<MadePage> pages;
            for (const QString &name : some) {
                if (!WriteBytes(dir->filePath(name), name.toUtf8()))
                    return QList<MadePage>();
                pages.append({name, PageDigest(name.toUtf8())});
            }
            return pages;
        };
        const qsizetype half = names.size() / 2;
        QStringList later = names.sliced(half);
        std::reverse(later.begin(), later.end());
        QStringList shared;
        for (qsizetype i = 0; i < names.size(); i += 2)
            shared << names[i];
        QCOMPARE(Text(Update(dir->path(), u"towns"_s, made(names.first(half)), PruneMode::Keep).Failure), QString());
        QCOMPARE(Text(Update(dir->path(), u"towns"_s, made(later), PruneMode::Keep).Failure), QString());
        QCOMPARE(Text(Update(dir->path(), u"keywords"_s, made(shared), PruneMode::Keep).Failure), QString());

        RecordPages expected;
        for (const MadePage &page : made(names))
            expected[u"towns"_s][page.FileName] = page.Digest;
        for (const MadePage &page : made(shared))
            expected[u"keywords"_s][page.FileName] = page.Digest;
        QCOMPARE(ReadBytes(RecordPath()), RecordText(expected));

        const FolderState state = ReadFolderState(dir->path());
        QCOMPARE(Text(state.Failure), QString());
        QCOMPARE(state.Untracked, QByteArrayList());
        QCOMPARE(state.Batches.size(), 2);
        QCOMPARE(state.Batches[1].Batch, u"towns"_s);
        QCOMPARE(state.Batches[1].AsWritten, names.size());

        QVERIFY(Update(dir->path(), u"towns"_s, made(names), PruneMode::Prune).Plan.Remove.isEmpty());
        QCOMPARE(ReadBytes(RecordPath()), RecordText(expected));
        QStringList own = names;
        for (const QString &name : std::as_const(shared))
            own.removeOne(name);
        own.sort();
        const RecordResult pruned = Update(dir->path(), u"towns"_s, {}, PruneMode::Prune);
        QCOMPARE(Text(pruned.Failure), QString());
        QCOMPARE(pruned.Removed, own);
        expected[u"towns"_s] = expected[u"keywords"_s];
        QCOMPARE(ReadBytes(RecordPath()), RecordText(expected));
    }

    // Records written by hand, or by another version, read as their text
    // says: of two lines for one page the last counts, escapes may spell any
    // byte, bytes that are not UTF-8 read as U+FFFD, and a page another
    // batch holds too is left alone. Rewritten, such a record is the text
    // of what it holds, foreign names dropped.
    void handWrittenRecord_data()
    {
        const QByteArray one = PageDigest(PageBytes(1)).toHex();
        const QByteArray two = PageDigest(PageBytes(2)).toHex();
        const QByteArray other = PageDigest("other").toHex();
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QStringList>("remove");
        QTest::addColumn<QStringList>("edited");
        QTest::addColumn<QStringList>("dropped");
        QTest::newRow("twice, the last as written") << "towns\tp01.php\t" + other + "\ntowns\tp01.php\t" + one + "\n"
                                                    << QStringList{PageName(1)} << QStringList() << QStringList();
        QTest::newRow("twice, the last edited") << "towns\tp01.php\t" + one + "\ntowns\tp01.php\t" + other + "\n"
                                                << QStringList() << QStringList{PageName(1)} << QStringList();
        QTest::newRow("escaped letters") << "tow%6Es\tp%301.php\t" + one + "\ntowns\tp02.php\t" + two + "\n"
                                         << QStringList{PageName(1), PageName(2)} << QStringList() << QStringList();
        QTest::newRow("out of order") << "towns\tp02.php\t" + two + "\ntowns\t\xef\xbf\xbd.php\t" + one
                + "\ntowns\tp01.php\t" + one + "\n"
                                      << QStringList{PageName(1), PageName(2)} << QStringList{u"\uFFFD.php"_s}
                                      << QStringList();
        QTest::newRow("not UTF-8") << "towns\t\xff.php\t" + PageDigest(PageBytes(3)).toHex() + "\n"
                                   << QStringList{u"\uFFFD.php"_s} << QStringList() << QStringList();
        // Any letter case of ".php" names a page.
        QTest::newRow("letter case") << "towns\tP04.pHP\t" + PageDigest(PageBytes(4)).toHex() + "\ntowns\tp02.php\t"
                + two + "\n"
                                     << QStringList{u"P04.pHP"_s, PageName(2)} << QStringList() << QStringList();
        QTest::newRow("another batch's too")
            << "keywords\tp01.php\t" + one + "\ntowns\tp01.php\t" + one + "\ntowns\tp02.php\t" + two + "\n"
            << QStringList{PageName(2)} << QStringList() << QStringList();
        QTest::newRow("foreign names") << "towns\tx.txt\t" + one + "\ntowns\ta%00b.php\t" + one + "\nkeywords\tx.txt\t"
                + one + "\ntowns\tp02.php\t" + two + "\n"
                                       << QStringList{PageName(2)} << QStringList()
                                       << QStringList{u"a\0b.php"_s, u"x.txt"_s};
    }
    void handWrittenRecord()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QStringList, remove);
        QFETCH(QStringList, edited);
        QFETCH(QStringList, dropped);
        for (int n = 1; n <= 2; ++n)
            QVERIFY(WriteBytes(dir->filePath(PageName(n)), PageBytes(n)));
        QVERIFY(WriteBytes(dir->filePath(u"\uFFFD.php"_s), PageBytes(3)));
        QVERIFY(WriteBytes(dir->filePath(u"P04.pHP"_s), PageBytes(4)));
        QByteArray text = "landing-pages record 1\n" + lines;
        text += "end\t" + QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex() + '\n';
        QVERIFY(WriteBytes(RecordPath(), text));
        const std::optional<CompactRecord> parsed = CompactRecord::Parse(text);
        QVERIFY(parsed.has_value());
        QCOMPARE(parsed->Dropped(), dropped);

        const RecordResult result = Update(dir->path(), u"towns"_s, {}, PruneMode::Keep);
        QCOMPARE(Text(result.Failure), QString());
        QCOMPARE(result.Plan.Remove, remove);
        QCOMPARE(result.Plan.Edited, edited);
        QCOMPARE(result.Plan.Gone, QStringList());
        QCOMPARE(result.Dropped, dropped);
        QCOMPARE(ReadBytes(RecordPath()), RecordText(Recorded(*parsed)));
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
