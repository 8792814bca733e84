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
        return ReplaceFileThroughNamedTemporary(path, bytes);
    if (way == u"unnamed")
        return ReplaceFile(path, bytes);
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
    QTest::newRow("streamed") << u"streamed"_s;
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
        QVERIFY(FileNameFits(dir->path(), name.toUtf8()));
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
        QVERIFY(FileNameFits(dir->path(), QByteArray(limit, 'a')));
        QVERIFY(!FileNameFits(dir->path(), QByteArray(limit + 1, 'a')));
    }

    // What a killed run left is removed by the next write into the folder;
    // a live writer's temporary file and a user's files are not.
    void staleTemporariesRemoved_data() { AddWays(); }
    void staleTemporariesRemoved()
    {
        QFETCH(QString, way);
        // A process that ran and is gone.
        const pid_t child = fork();
        if (child == 0) {
            pause();
            _exit(0);
        }
        QVERIFY(child > 0);
        const quint64 childStart = ProcessStartTicks(child);
        kill(child, SIGKILL);
        QCOMPARE(waitpid(child, nullptr, 0), child);
        QVERIFY(childStart != 0);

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

private:
    std::unique_ptr<QTemporaryDir> dir;
    mode_t mask = 0;
};

QTEST_GUILESS_MAIN(ReplaceFileTest)
#include "test_replacefile.moc"
