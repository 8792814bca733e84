#include "core/filecomparison.h"
#include "core/replacefile.h"
#include "core/replacefile_p.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray Encoded(const QString &path)
{
    return QFile::encodeName(path);
}

struct stat Lstat(const QString &path)
{
    struct stat info {};
    if (lstat(Encoded(path).constData(), &info) != 0)
        info.st_ino = 0;
    return info;
}

// A write by one of the ways; "streamed" is FileReplacement fed in two pieces.
WriteResult Replace(const QString &way, const QString &path, const QByteArray &bytes)
{
    if (way == u"named")
        return ReplaceFileWay(path, bytes, FileReplacement::Way::Named);
    if (way == u"unnamed")
        return ReplaceFile(path, bytes);
    // A caller that found the name free, which may no longer hold: every
    // promise stands all the same.
    if (way == u"said free")
        return ReplaceFile(path, bytes, NameWas::Free);
    // Through the folder opened once, as a batch writes.
    if (way.startsWith(u"through the folder")) {
        const qsizetype slash = path.lastIndexOf(u'/');
        const FolderHandle folder = FolderHandle::Open(slash < 0 ? QString() : path.left(slash));
        const QString name = path.mid(slash + 1);
        if (way.endsWith(u"named"))
            return ReplaceFileIn(folder, name, bytes, FileReplacement::Way::Named, NameWas::Unknown);
        // A batch's own way: the name as its bytes, straight to the system calls.
        if (way.contains(u"bytes"))
            return ReplaceFileAt(folder, QFile::encodeName(name), bytes,
                                 way.endsWith(u"free") ? NameWas::Free : NameWas::Unknown);
        return ReplaceFile(folder, name, bytes, way.endsWith(u"free") ? NameWas::Free : NameWas::Unknown);
    }
    FileReplacement file(path);
    const qsizetype half = bytes.size() / 2;
    if (file.Write(bytes.first(half)))
        (void)file.Write(bytes.sliced(half));
    return file.Commit();
}

void AddWays()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("unnamed") << u"unnamed"_s;
    QTest::newRow("named") << u"named"_s;
    QTest::newRow("said free") << u"said free"_s;
    QTest::newRow("streamed") << u"streamed"_s;
    QTest::newRow("through the folder, unnamed") << u"through the folder, unnamed"_s;
    QTest::newRow("through the folder, named") << u"through the folder, named"_s;
    QTest::newRow("through the folder, said free") << u"through the folder, said free"_s;
    QTest::newRow("through the folder, by its bytes") << u"through the folder, by its bytes"_s;
    QTest::newRow("through the folder, by its bytes, said free") << u"through the folder, by its bytes, said free"_s;
}

// A process that ran and is gone, as a killed writer is: its pid and start
// time, which its temporary names carry. start is 0 when that failed.
struct DeadProcess {
    pid_t pid = -1;
    quint64 start = 0;
};

DeadProcess StartAndKill()
{
    const pid_t child = fork();
    if (child == 0) {
        pause();
        _exit(0);
    }
    if (child < 0)
        return {};
    const quint64 start = ProcessStartTicks(child);
    kill(child, SIGKILL);
    if (waitpid(child, nullptr, 0) != child)
        return {};
    return {child, start};
}

} // namespace

class ReplaceFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        mask = umask(0022);
    }

    void cleanup() { umask(mask); }

    // The temporary name does not grow with the target's, so a name that fits
    // can be replaced as often as it is written.
    void longNameReplaced_data() { AddWays(); }
    void longNameReplaced()
    {
        QFETCH(QString, way);
        const QString name = QString(250, u'n') + u".php"_s;
        QVERIFY(name.toUtf8().size() <= FileNameMax(dir->path()));
        const QString path = dir->filePath(name);
        QCOMPARE(Text(Replace(way, path, "first")), QString());
        QCOMPARE(Text(Replace(way, path, "second")), QString());
        QCOMPARE(ReadBytes(path), QByteArray("second"));
        QCOMPARE(Entries(dir->path()), QStringList{name});
    }

    void nameLimit()
    {
        const long limit = pathconf(Encoded(dir->path()).constData(), _PC_NAME_MAX);
        QVERIFY(limit > 0);
        QCOMPARE(FileNameMax(dir->path()), qsizetype(limit));
    }

    // What a killed run left is removed by the next write into the folder;
    // a live writer's temporary file and a user's files are not.
    void staleTemporariesRemoved_data() { AddWays(); }
    void staleTemporariesRemoved()
    {
        QFETCH(QString, way);
        const DeadProcess gone = StartAndKill();
        QVERIFY(gone.start != 0);
        const pid_t child = gone.pid;
        const quint64 childStart = gone.start;

        const quint64 ourStart = ProcessStartTicks(getpid());
        const QByteArray dead = TemporaryFileName(child, childStart, 7);
        const QByteArray reused = TemporaryFileName(getpid(), ourStart + 1, 8); // our pid, another process's start
        const QByteArray live = TemporaryFileName(getpid(), ourStart, 9);
        const QList<QByteArray> users{".landing-pages-tmp-notes", dead + ".bak", "." + dead.mid(1).toUpper(),
                                      ".p.php.tmp" + QByteArray::number(child) + "-3"};
        for (const QByteArray &name : QList<QByteArray>{dead, reused, live} + users)
            QVERIFY(WriteBytes(dir->filePath(QFile::decodeName(name)), "<?php page ?>"));

        QCOMPARE(Text(Replace(way, dir->filePath(u"p.php"_s), "page")), QString());

        QStringList expected{QFile::decodeName(live), u"p.php"_s};
        for (const QByteArray &name : users)
            expected << QFile::decodeName(name);
        expected.sort();
        QCOMPARE(Entries(dir->path()), expected);
    }

    // Another machine's temporary file in a shared folder says nothing about
    // the processes here: its pid may be dead here, or alive as another
    // process, and its writer may still run there. Only our own machine's
    // dead writers' files go.
    void otherMachinesTemporariesKept_data()
    {
        QTest::addColumn<QString>("pid"); // what the pid in the name is here
        QTest::addColumn<bool>("otherBoot");
        QTest::newRow("dead here") << u"dead"_s << false;
        QTest::newRow("alive here, started at another time") << u"reused"_s << false;
        QTest::newRow("alive here, same start") << u"live"_s << false;
        QTest::newRow("another boot") << u"dead"_s << true;
    }
    void otherMachinesTemporariesKept()
    {
        QFETCH(QString, pid);
        QFETCH(bool, otherBoot);
        const DeadProcess gone = StartAndKill();
        QVERIFY(gone.start != 0);
        const pid_t child = gone.pid;
        const quint64 childStart = gone.start;
        const quint64 ourStart = ProcessStartTicks(getpid());

        // Ours first: the same name with our machine's tag is removed.
        const QByteArray ours = pid == u"dead" ? TemporaryFileName(child, childStart, 3)
            : pid == u"reused"                 ? TemporaryFileName(getpid(), ourStart + 1, 3)
                                               : TemporaryFileName(getpid(), ourStart, 3);
        // The machine is the first field, the boot the second: other values, same length.
        const qsizetype machineAt = ours.indexOf("-tmp-") + 5;
        QByteArray theirs = ours;
        for (qsizetype i = machineAt; i < machineAt + 8; ++i)
            theirs[i] = theirs[i] == 'a' ? 'b' : 'a';
        if (otherBoot) {
            for (qsizetype i = machineAt + 9; i < machineAt + 17; ++i)
                theirs[i] = theirs[i] == 'c' ? 'd' : 'c';
        }
        QVERIFY(theirs != ours);
        for (const QByteArray &name : {ours, theirs})
            QVERIFY(WriteBytes(dir->filePath(QFile::decodeName(name)), "<?php page ?>"));

        const int removed = RemoveStaleTemporaries(dir->path());
        QStringList expected{QFile::decodeName(theirs)};
        if (pid == u"live")
            expected << QFile::decodeName(ours);
        expected.sort();
        QCOMPARE(Entries(dir->path()), expected);
        QCOMPARE(removed, pid == u"live" ? 0 : 1);
    }

    // A file that takes one of two names compares its bytes with both, and
    // leaves whichever it takes alone when unchanged; a name that must be
    // free is never taken from what holds it, whatever its bytes.
    void twoNamesAndNamesThatMustBeFree_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("firstHolds"); // "", "same" bytes or "other" bytes
        QTest::addColumn<QString>("otherHolds");
        QTest::addColumn<bool>("asOther"); // commit under the other name
        QTest::addColumn<bool>("mustBeFree");
        QTest::addColumn<QString>("result"); // "written", "unchanged" or the failure
        const QString exists = u"Cannot create file \"%1\". File exists"_s;
        for (const QString &way : {u"unnamed"_s, u"named"_s}) {
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::addRow("%s, %s", qPrintable(way), name);
            };
            // The other name holding the bytes does not make the first unchanged.
            row("first, other unchanged") << way << u""_s << u"same"_s << false << false << u"written"_s;
            row("other, unchanged") << way << u"other"_s << u"same"_s << true << false << u"unchanged"_s;
            row("other, changed") << way << u"same"_s << u"other"_s << true << false << u"written"_s;
            row("other, free") << way << u""_s << u""_s << true << false << u"written"_s;
            row("must be free, is") << way << u""_s << u"same"_s << false << true << u"written"_s;
            row("must be free, same bytes") << way << u"same"_s << u""_s << false << true << exists;
            row("must be free, other bytes") << way << u""_s << u"other"_s << true << true << exists;
        }
    }
    void twoNamesAndNamesThatMustBeFree()
    {
        QFETCH(QString, way);
        QFETCH(QString, firstHolds);
        QFETCH(QString, otherHolds);
        QFETCH(bool, asOther);
        QFETCH(bool, mustBeFree);
        QFETCH(QString, result);
        const QString first = dir->filePath(u"sitemap-1.xml"_s);
        const QString second = dir->filePath(u"sitemap.xml"_s);
        const QString chosen = asOther ? second : first;
        const QString unchosen = asOther ? first : second;
        const QByteArray bytes = QByteArray(100'000, 'u') + "end";
        for (const auto &[name, holds] : {std::pair{first, firstHolds}, std::pair{second, otherHolds}}) {
            if (!holds.isEmpty())
                QVERIFY(WriteBytes(name, holds == u"same" ? bytes : QByteArray("not ours")));
        }
        const QByteArray before = ReadBytes(chosen);
        const struct stat was = Lstat(chosen);
        const QByteArray unchosenBefore = ReadBytes(unchosen);
        const ino_t unchosenInode = Lstat(unchosen).st_ino;

        FileReplacement file(first, second,
                             way == u"named" ? FileReplacement::Way::Named : FileReplacement::Way::Unnamed);
        QVERIFY(file.Write(bytes.first(60'000)));
        QVERIFY(file.Write(bytes.sliced(60'000)));
        const FileReplacement::Holder holder =
            mustBeFree ? FileReplacement::Holder::Keep : FileReplacement::Holder::Replace;
        const WriteResult written = asOther ? file.CommitAsOther(holder) : file.Commit(holder);
        if (result == u"written" || result == u"unchanged") {
            QCOMPARE(Text(written), QString());
            QCOMPARE(written.Outcome == WriteOutcome::Unchanged, result == u"unchanged");
            QCOMPARE(ReadBytes(chosen), bytes);
            QCOMPARE(Lstat(chosen).st_ino == was.st_ino, result == u"unchanged");
        } else {
            QCOMPARE(Text(written), result.arg(chosen));
            QCOMPARE(ReadBytes(chosen), before);
            QCOMPARE(Lstat(chosen).st_ino, was.st_ino);
        }
        // The other name is untouched, and nothing is left behind.
        QCOMPARE(ReadBytes(unchosen), unchosenBefore);
        QCOMPARE(Lstat(unchosen).st_ino, unchosenInode);
        for (const QString &name : Entries(dir->path()))
            QVERIFY2(name == u"sitemap-1.xml" || name == u"sitemap.xml", qPrintable(name));
    }

    // A link at the name is replaced by a regular file with the new-file
    // mode, even when its target holds the very bytes; the target is untouched.
    void linkReplacedWithNewFileMode_data() { AddWays(); }
    void linkReplacedWithNewFileMode()
    {
        QFETCH(QString, way);
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(u"file"_s);
        QVERIFY(WriteBytes(target, "same"));
        QCOMPARE(chmod(Encoded(target).constData(), 0640), 0);
        const QString page = dir->filePath(u"x.php"_s);
        QCOMPARE(symlink(Encoded(target).constData(), Encoded(page).constData()), 0);

        const WriteResult result = Replace(way, page, "same");
        QCOMPARE(Text(result), QString());
        QVERIFY(result.Outcome == WriteOutcome::Written);
        const struct stat info = Lstat(page);
        QVERIFY(S_ISREG(info.st_mode));
        QCOMPARE(info.st_mode & 07777, mode_t(0644));
        QCOMPARE(ReadBytes(page), QByteArray("same"));
        QCOMPARE(Lstat(target).st_mode & 07777, mode_t(0640));
    }

    // Writing the bytes a regular file already holds leaves it alone: same
    // inode, modification time and mode. Other bytes replace it.
    void unchangedLeftAlone_data() { AddWays(); }
    void unchangedLeftAlone()
    {
        QFETCH(QString, way);
        const QString page = dir->filePath(u"p.php"_s);
        const QByteArray bytes = "\xEF\xBB\xBF<?php\r\n" + QByteArray(3000, 'x') + "\r\n";
        QVERIFY(WriteBytes(page, bytes));
        QCOMPARE(chmod(Encoded(page).constData(), 0600), 0);
        const timespec past[2] = {{946684800, 0}, {946684800, 0}};
        QCOMPARE(utimensat(AT_FDCWD, Encoded(page).constData(), past, 0), 0);
        const struct stat before = Lstat(page);

        WriteResult result = Replace(way, page, bytes);
        QCOMPARE(Text(result), QString());
        QVERIFY(result.Outcome == WriteOutcome::Unchanged);
        const struct stat after = Lstat(page);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        QCOMPARE(after.st_mode, before.st_mode);

        // Same length, one byte differs; then a longer and a shorter text.
        for (const QByteArray &other : {QByteArray(bytes).replace(1000, 1, "y"), bytes + "z", bytes.chopped(1)}) {
            result = Replace(way, page, other);
            QCOMPARE(Text(result), QString());
            QVERIFY(result.Outcome == WriteOutcome::Written);
            QCOMPARE(ReadBytes(page), other);
            QCOMPARE(Lstat(page).st_mode & 07777, mode_t(0600));
        }
        QVERIFY(Lstat(page).st_mtim.tv_sec > before.st_mtim.tv_sec);
        QCOMPARE(Entries(dir->path()), QStringList{u"p.php"_s});
    }

    void forecast_data()
    {
        QTest::addColumn<QString>("holder"); // what holds the name before
        QTest::addColumn<int>("expected"); // WouldWrite
        QTest::addColumn<QString>("failure");
        QTest::newRow("nothing") << u""_s << int(WouldWrite::New) << QString();
        QTest::newRow("same bytes") << u"file:page"_s << int(WouldWrite::Unchanged) << QString();
        QTest::newRow("other bytes, same size") << u"file:pagf"_s << int(WouldWrite::Changed) << QString();
        QTest::newRow("longer") << u"file:page and more"_s << int(WouldWrite::Changed) << QString();
        QTest::newRow("link to the same bytes") << u"link"_s << int(WouldWrite::Changed) << QString();
        QTest::newRow("unreadable") << u"unreadable"_s << int(WouldWrite::Changed) << QString();
        QTest::newRow("folder") << u"folder"_s << int(WouldWrite::Changed)
                                << u"Cannot create file \"%1/p.php\". Is a directory"_s;
        QTest::newRow("missing folder") << u"missing"_s << int(WouldWrite::New)
                                        << u"Cannot create file \"%1/missing/p.php\". No such file or directory"_s;
    }
    void forecast()
    {
        QFETCH(QString, holder);
        QFETCH(int, expected);
        QFETCH(QString, failure);
        QString page = dir->filePath(u"p.php"_s);
        if (holder.startsWith(u"file:"))
            QVERIFY(WriteBytes(page, holder.mid(5).toUtf8()));
        if (holder == u"link") {
            QVERIFY(WriteBytes(dir->filePath(u"target"_s), "page"));
            QCOMPARE(symlink("target", Encoded(page).constData()), 0);
        }
        if (holder == u"unreadable") {
            QVERIFY(WriteBytes(page, "page"));
            QCOMPARE(chmod(Encoded(page).constData(), 0), 0);
            if (ReadBytes(page) == "page")
                QSKIP("root reads any file");
        }
        if (holder == u"folder")
            QVERIFY(QDir(dir->path()).mkdir(u"p.php"_s));
        if (holder == u"missing")
            page = dir->filePath(u"missing/p.php"_s);
        const QStringList before = Entries(dir->path());
        const struct stat was = Lstat(page);

        const WriteForecast forecast = ForecastReplaceFile(page, "page");
        QCOMPARE(int(forecast.Outcome), expected);
        QCOMPARE(Text(forecast.Failure), failure.arg(dir->path()));
        QCOMPARE(Entries(dir->path()), before);
        QCOMPARE(Lstat(page).st_mtim.tv_nsec, was.st_mtim.tv_nsec);
    }

    // The old file may change between its opening (when its size is taken)
    // and its reading: one that grew, shrank or was rewritten meanwhile does
    // not hold the bytes, whatever its size said.
    void changedAfterOpening_data()
    {
        QTest::addColumn<QByteArray>("meanwhile"); // the file's bytes once opened
        const QByteArray page = "\xEF\xBB\xBF<?php\r\n" + QByteArray(1500, 'x') + "\r\n";
        QTest::newRow("left as it was") << page;
        QTest::newRow("grew by a byte") << page + "y";
        QTest::newRow("grew by a page") << page + page;
        QTest::newRow("cut short by a byte") << page.chopped(1);
        QTest::newRow("emptied") << QByteArray();
        QTest::newRow("rewritten, same size") << QByteArray(page).replace(1400, 1, "y");
    }
    void changedAfterOpening()
    {
        QFETCH(QByteArray, meanwhile);
        const QByteArray page = "\xEF\xBB\xBF<?php\r\n" + QByteArray(1500, 'x') + "\r\n";
        const QString path = dir->filePath(u"p.php"_s);
        QVERIFY(WriteBytes(path, page));
        OldFile old(Encoded(path).constData());
        QVERIFY(old.Matches());
        QCOMPARE(old.Size(), page.size());
        // Through the same inode, as another writer would.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(0));
        QCOMPARE(file.write(meanwhile), meanwhile.size());
        file.close();
        QCOMPARE(old.HoldsOnly(page), meanwhile == page);
    }

    // No bytes (a view of nothing at all, as a streamed comparison starts
    // with) are what an empty file holds, and nothing else.
    void emptyHoldsEmpty()
    {
        const QString path = dir->filePath(u"p.php"_s);
        QVERIFY(WriteBytes(path, QByteArray()));
        QVERIFY(HoldsExactly(Encoded(path).constData(), QByteArrayView()));
        QVERIFY(HoldsExactly(Encoded(path).constData(), QByteArrayView("")));
        QVERIFY(!HoldsExactly(Encoded(path).constData(), "x"));
        QCOMPARE(int(ForecastReplaceFile(path, QByteArrayView()).Outcome), int(WouldWrite::Unchanged));
        QVERIFY(WriteBytes(path, "x"));
        QVERIFY(!HoldsExactly(Encoded(path).constData(), QByteArrayView()));
        QCOMPARE(int(ForecastReplaceFile(path, QByteArrayView()).Outcome), int(WouldWrite::Changed));
    }

private:
    std::unique_ptr<QTemporaryDir> dir;
    mode_t mask = 0;
};

QTEST_GUILESS_MAIN(ReplaceFileTest)
#include "test_replacefile.moc"
