#include "core/exitstatus.h"
#include "core/systemtext.h"
#include "core/translation.h"
#include "data/datafolder.h"
#include "generators/batches.h"
#include "jobs/pagejobs.h"
#include "jobs/phpcheckcache.h"
#include "jobs/sitemapjob.h"
#include "jobs/statusjob.h"
#include "jobs/templatecheck.h"
#include "recordtext.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The settings of a file that says nothing, so that no test reads the
// user's own, with the given overrides.
struct SettingsFixture {
    QTemporaryDir dir;
    QString file = dir.filePath(u"s.ini"_s);

    SettingsFixture() { WriteBytes(file, "[General]\n"); }

    SettingsSource Source(const QList<SettingOverride> &overrides = {}) const { return {file, overrides}; }
};

SettingOverride Given(const QString &name, const QString &value)
{
    return {name, value, u"test"_s};
}

using Heard = QList<std::pair<QString, PageOutcome>>;

PageJobOutput Into(const QString &directory, Heard &heard, bool dryRun = false)
{
    return {directory, [&heard](const QString &name, PageOutcome outcome) { heard.append({name, outcome}); }, dryRun};
}

// A data folder as exported, its page.php with line `line` (from 1) replaced
// by text; line 0 leaves it as exported.
struct DataFixture {
    QTemporaryDir dir;
    QString path = dir.path();
    QString templateFile = dir.filePath(u"page.php"_s);

    explicit DataFixture(int line = 0, const QByteArray &text = {})
    {
        QVERIFY(!ExportSiteData(path, SiteData::BuiltIn(), {}));
        if (line == 0)
            return;
        QByteArrayList lines = ReadBytes(templateFile).split('\n');
        lines[line - 1] = text + '\r';
        QVERIFY(WriteBytes(templateFile, lines.join('\n')));
    }
};

// An environment variable as given while in scope.
class VariableGuard
{
public:
    // A null value unsets the variable.
    VariableGuard(const char *name, const QString &value)
        : name(name)
        , saved(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, QFile::encodeName(value));
    }
    ~VariableGuard() { qputenv(name, saved); }
    VariableGuard(const VariableGuard &) = delete;
    VariableGuard &operator=(const VariableGuard &) = delete;

private:
    const char *name;
    QByteArray saved;
};

// PATH as given while in scope, for a php that is not there or is a stand-in.
struct PathGuard : VariableGuard {
    explicit PathGuard(const QString &path)
        : VariableGuard("PATH", path)
    {}
};

// A stand-in php in its own folder that counts its starts and reads the page;
// it passes every page, or fails every one as php -l does.
struct CountingPhp {
    QTemporaryDir bin;
    QString path = bin.filePath(u"php"_s);

    explicit CountingPhp(bool passes)
    {
        const QByteArray answer = passes
            ? QByteArray("exit 0\n")
            : QByteArray("echo 'PHP Parse error:  syntax error, unexpected end of file in Standard input code on "
                         "line 2'\nexit 255\n");
        QVERIFY(WriteBytes(path, "#!/bin/sh\necho >>\"${0%/*}/starts\"\n/bin/cat >/dev/null\n" + answer));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    qsizetype Starts() const { return ReadBytes(bin.filePath(u"starts"_s)).count('\n'); }
};

bool HasPhp()
{
    return !QStandardPaths::findExecutable(u"php"_s).isEmpty();
}

} // namespace

class JobsTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir cacheHome;

private Q_SLOTS:
    // The messages as the program shows them: English plural forms come
    // from a translation too.
    void initTestCase()
    {
        InstallTranslations(*QCoreApplication::instance());
        // The checks php passes are remembered under the cache folder: this
        // suite's own, never the user's.
        QVERIFY(cacheHome.isValid());
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome.path()));
    }

    // The settings a job uses are checked before anything else, as usage
    // failures; those it does not use are not.
    void settingsAreCheckedForTheJob()
    {
        const SettingsFixture fixture;
        const SettingsSource badCredit = fixture.Source({Given(u"CreditSiteUrl"_s, u"www.example.com"_s)});
        const CheckedSettings forPage = LoadJobSettings(badCredit, u"page");
        QVERIFY(forPage.Failure);
        QCOMPARE(forPage.Failure->Kind, FailureKind::Usage);
        QVERIFY(forPage.Failure->CommandLine.contains(u"CreditSiteUrl"_s));
        QVERIFY(!LoadJobSettings(badCredit, u"sitemap").Failure);
        // No command: every setting, as the window checks them at start.
        QVERIFY(LoadJobSettings(badCredit).Failure);

        const CheckedSettings missing = LoadJobSettings({fixture.dir.filePath(u"none.ini"_s), {}}, u"config");
        QVERIFY(missing.Failure);
        QCOMPARE(missing.Failure->Kind, FailureKind::Usage);
        QCOMPARE(ExitStatus(missing.Failure->Kind), UsageError);
        QCOMPARE(ExitStatus(FailureKind::Work), WorkFailed);
    }

    // The page job writes through the sink; a bad text is a usage failure
    // named as the command's argument, a file that cannot be written a work
    // failure.
    void pageJob()
    {
        const SettingsFixture fixture;
        QTemporaryDir out;
        Heard heard;
        const PageJob page{"Chácara em Itu", "Itu", "chacara-em-itu"};
        QVERIFY(!RunPageJob(fixture.Source(), page, Into(out.path(), heard)).Failure);
        QVERIFY(!RunPageJob(fixture.Source(), page, Into(out.path(), heard)).Failure);
        QVERIFY(!RunPageJob(fixture.Source(), page, Into(out.path(), heard, true)).Failure);
        const Heard expected{{u"chacara-em-itu.php"_s, PageOutcome::Written},
                             {u"chacara-em-itu.php"_s, PageOutcome::Unchanged},
                             {u"chacara-em-itu.php"_s, PageOutcome::Unchanged}};
        QCOMPARE(heard, expected);
        QVERIFY(ReadBytes(out.filePath(u"chacara-em-itu.php"_s)).contains("Chácara em Itu"));

        const JobResult badTitle = RunPageJob(fixture.Source(), {"a\tb", "k", "p"}, Into(out.path(), heard));
        QVERIFY(badTitle.Failure);
        QCOMPARE(badTitle.Failure->Kind, FailureKind::Usage);
        QVERIFY2(badTitle.Failure->CommandLine.startsWith(u"TITLE "_s), qPrintable(badTitle.Failure->CommandLine));

        QVERIFY(QDir(out.path()).mkdir(u"taken.php"_s));
        heard.clear();
        const JobResult blocked = RunPageJob(fixture.Source(), {"t", "k", "taken"}, Into(out.path(), heard));
        QVERIFY(blocked.Failure);
        QCOMPARE(blocked.Failure->Kind, FailureKind::Work);
        QCOMPARE(heard, (Heard{{u"taken.php"_s, PageOutcome::Failed}}));
    }

    void batchJobRefusesPlaces_data()
    {
        QTest::addColumn<QString>("batch");
        QTest::addColumn<QString>("places");
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("window");
        const QString zero = u"--places takes a whole number from 1, not \"0\""_s;
        QTest::newRow("zero") << u"town-road"_s << u"0"_s << zero << zero;
        const QString word = u"--places takes a whole number from 1, not \"3x\""_s;
        QTest::newRow("not a number") << u"towns"_s << u"3x"_s << word << word;
        const QString none = u"keywords has no places to choose from; --places is for "_s + PlaceBatchNames();
        QTest::newRow("keywords") << u"keywords"_s << u"1"_s << none << none;
        // Past the data's places: the window's words and the command line's.
        QTest::newRow("too many") << u"town-road"_s << u"23"_s
                                  << u"--places takes a number from 1 to 22 for town-road"_s
                                  << u"town-road takes the first 23 places of the place table, but only 22 places"
                                     " name town-road in their batches"_s;
    }

    // A bad --places is a usage failure, told before anything is written.
    void batchJobRefusesPlaces()
    {
        QFETCH(QString, batch);
        QFETCH(QString, places);
        QFETCH(QString, commandLine);
        QFETCH(QString, window);
        const SettingsFixture fixture;
        QTemporaryDir out;
        Heard heard;
        const JobResult result = RunBatchJob(fixture.Source(), {batch, places}, Into(out.path(), heard));
        QVERIFY(result.Failure);
        QCOMPARE(result.Failure->Kind, FailureKind::Usage);
        QCOMPARE(result.Failure->CommandLine, commandLine);
        QCOMPARE(result.Failure->Window, window);
        QVERIFY(heard.isEmpty());
        QCOMPARE(Entries(out.path()), QStringList());
    }

    // The window's settings as it holds them: the batch job takes the count
    // as typed and writes the batch and its record.
    void batchJobWithHeldSettings()
    {
        const SettingsFixture fixture;
        const CheckedSettings held = LoadJobSettings(fixture.Source());
        QVERIFY(!held.Failure);
        QTemporaryDir out;
        Heard heard;
        QVERIFY(!RunBatchJob(held.Value, {u"town-road"_s, u"1"_s}, Into(out.path(), heard)).Failure);
        QCOMPARE(heard.size(), 64);
        QCOMPARE(EntriesButRecord(out.path()).size(), 64);
        QVERIFY(QFile::exists(out.filePath(u".landing-pages-record"_s)));
    }

    // The status job reads the record under its lock and the folder, and
    // makes nothing: a folder with no record is left without one. A page two
    // batches recorded is one line of --porcelain.
    void statusJob()
    {
        QTemporaryDir out;
        const StatusJobResult empty = RunStatusJob(out.path());
        QVERIFY(!empty.Failure);
        QVERIFY(empty.State.Batches.isEmpty());
        QCOMPARE(Entries(out.path()), QStringList());

        const QByteArray page = "<?php\n";
        const QByteArray digest = PageDigest(page);
        RecordPages record;
        record[u"keywords"_s] = {{u"a.php"_s, digest}, {u"b.php"_s, digest}, {u"c.php"_s, digest}};
        record[u"towns"_s] = {{u"b.php"_s, digest}, {u"../x.php"_s, digest}};
        QVERIFY(WriteBytes(out.filePath(u".landing-pages-record"_s), RecordText(record)));
        QVERIFY(WriteBytes(out.filePath(u"a.php"_s), page));
        QVERIFY(WriteBytes(out.filePath(u"b.php"_s), "<?php // edited\n"));
        QVERIFY(WriteBytes(out.filePath(u"D.PHP"_s), page));
        const StatusJobResult status = RunStatusJob(out.path());
        QVERIFY(!status.Failure);
        QCOMPARE(status.State.Batches.size(), 2);
        const RecordedBatchState &keywords = status.State.Batches.first();
        QCOMPARE(keywords.Recorded, qsizetype(3));
        QCOMPARE(keywords.AsWritten, qsizetype(1));
        QCOMPARE(keywords.Edited, QStringList{u"b.php"_s});
        QCOMPARE(keywords.Missing, QStringList{u"c.php"_s});
        // The name that is no page's is left out.
        QCOMPARE(status.State.Batches.last().Recorded, qsizetype(1));
        const QList<std::pair<QByteArray, QByteArray>> porcelain{
            {"edited", "b.php"}, {"missing", "c.php"}, {"untracked", "D.PHP"}};
        QCOMPARE(status.Porcelain, porcelain);

        QVERIFY(WriteBytes(out.filePath(u".landing-pages-record"_s), "landing-pages record 1\ncut"));
        const StatusJobResult damaged = RunStatusJob(out.path());
        QVERIFY(!damaged.Failure);
        QCOMPARE(damaged.Warnings.size(), 1);
        QCOMPARE(damaged.State.Untracked, (QByteArrayList{"D.PHP", "a.php", "b.php"}));

        const StatusJobResult missing = RunStatusJob(out.filePath(u"none"_s));
        QVERIFY(missing.Failure);
        QCOMPARE(missing.Failure->Kind, FailureKind::Work);
    }

    // A recorded page that cannot be read is neither as written nor edited:
    // status says it could not be read, and why.
    void statusOfAPageItCannotRead()
    {
        QTemporaryDir out;
        const QByteArray page = "<?php\n";
        RecordPages record;
        record[u"keywords"_s] = {{u"a.php"_s, PageDigest(page)}, {u"b.php"_s, PageDigest(page)}};
        QVERIFY(WriteBytes(out.filePath(u".landing-pages-record"_s), RecordText(record)));
        QVERIFY(WriteBytes(out.filePath(u"a.php"_s), page));
        QVERIFY(WriteBytes(out.filePath(u"b.php"_s), page));
        QVERIFY(QFile::setPermissions(out.filePath(u"b.php"_s), QFileDevice::WriteOwner));
        if (QFile(out.filePath(u"b.php"_s)).open(QIODevice::ReadOnly))
            QSKIP("this user reads any file (root)");
        const StatusJobResult status = RunStatusJob(out.path());
        QCOMPARE(Text(status.Failure), QString());
        const RecordedBatchState &keywords = status.State.Batches.first();
        QCOMPARE(keywords.AsWritten, qsizetype(1));
        QVERIFY(keywords.Edited.isEmpty());
        QCOMPARE(keywords.Unreadable.size(), 1);
        QCOMPARE(keywords.Unreadable.first().first, u"b.php"_s);
        QCOMPARE(status.Summary.first(),
                 u"keywords: 2 recorded, 1 as written, 0 edited since, 0 missing, 1 unreadable"_s);
        QCOMPARE(status.Warnings,
                 QStringList{u"cannot read \"%1\": %2"_s.arg(out.filePath(u"b.php"_s), SystemText(EACCES))});
        const QList<std::pair<QByteArray, QByteArray>> porcelain{{"unreadable", "b.php"}};
        QCOMPARE(status.Porcelain, porcelain);
    }

    // A data file that is not UTF-8 is read as Windows-1252: the batch is
    // written, and the result names the file for the front end to warn of;
    // a file the batch does not read (keywords take no places) is not named.
    void batchJobWarnsOfWindows1252()
    {
        QTemporaryDir data;
        QVERIFY(!ExportSiteData(data.path(), SiteData::BuiltIn(), {}));
        const QString keywords = data.filePath(u"keywords.csv"_s);
        for (const QString &path : {keywords, data.filePath(u"places.csv"_s)})
            QVERIFY(WriteBytes(path, QString::fromUtf8(ReadBytes(path).mid(3)).toLatin1()));
        const SettingsFixture fixture;
        QTemporaryDir out;
        Heard heard;
        const JobResult result = RunBatchJob(fixture.Source({Given(u"DataFolder"_s, data.path())}),
                                             {u"keywords"_s, std::nullopt}, Into(out.path(), heard));
        QVERIFY(!result.Failure);
        QCOMPARE(heard.size(), 380);
        QCOMPARE(result.Windows1252Files, QStringList{keywords});
        QCOMPARE(result.Warnings, QStringList());
        QCOMPARE(result.AllWarnings(), QStringList{Windows1252Warning(keywords)});
        QVERIFY(result.AllWarnings().first().startsWith(keywords + u": not UTF-8 text"_s));
    }

    void templateIsCheckedWithPhp_data()
    {
        QTest::addColumn<bool>("batch"); // else the page job
        QTest::addColumn<int>("line"); // the template's line replaced; 0: none
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("title"); // the page job's
        QTest::addColumn<QString>("where"); // after the data folder; empty: no failure
        QTest::addColumn<QString>("phpSays"); // in the message, after "php -l cannot parse the template: "
        QTest::newRow("sound") << true << 0 << QByteArray() << QByteArray() << QString() << QString();
        QTest::newRow("stray operator") << true << 2 << QByteArray("\t$chave = \"{{title}}\" .;") << QByteArray()
                                        << u"/page.php:2"_s << u"syntax error"_s;
        QTest::newRow("deep in the page") << true << 38 << QByteArray("\t\t\t\tcorpo_seo( $chave $chave_sql );")
                                          << QByteArray() << u"/page.php:38"_s << u"syntax error"_s;
        // PHP names the line after the last: the last line is named.
        QTest::newRow("unclosed at the end") << true << 55 << QByteArray("</html><?php if (1) {") << QByteArray()
                                             << u"/page.php:55"_s << u"Unclosed '{'"_s;
        QTest::newRow("page command") << false << 3 << QByteArray("\t$chave_sql = = \"{{sql_key}}\";")
                                      << QByteArray("Chácara") << u"/page.php:3"_s << u"syntax error"_s;
        QTest::newRow("sound, page command")
            << false << 0 << QByteArray() << QByteArray("Chácara") << QString() << QString();
        // A title the page checks refuse is named as such, not as PHP sees it.
        QTest::newRow("title refused first")
            << false << 2 << QByteArray("\t$chave = \"{{title}}\" .;") << QByteArray("a\"b") << QString() << u"TITLE"_s;
    }

    // With php on the PATH the run's first page, in the data folder's
    // template, is parsed before anything is written: a template PHP cannot
    // read stops the run, naming the template's line and PHP's message.
    void templateIsCheckedWithPhp()
    {
        QFETCH(bool, batch);
        QFETCH(int, line);
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, title);
        QFETCH(QString, where);
        QFETCH(QString, phpSays);
        if (!HasPhp())
            QSKIP("php is not on the PATH (scripts/setup installs php-cli)");
        const DataFixture data(line, text);
        const SettingsFixture fixture;
        const SettingsSource source = fixture.Source({Given(u"DataFolder"_s, data.path)});
        QTemporaryDir out;
        Heard heard;
        const JobResult result = batch ? RunBatchJob(source, {u"keywords"_s, std::nullopt}, Into(out.path(), heard))
                                       : RunPageJob(source, {title, "k", "p"}, Into(out.path(), heard));
        QVERIFY(result.Notes.isEmpty());
        if (where.isEmpty() && phpSays.isEmpty()) {
            QVERIFY2(!result.Failure, qPrintable(Text(result.Failure)));
            QCOMPARE(heard.size(), batch ? 380 : 1);
            return;
        }
        QVERIFY(result.Failure);
        QCOMPARE(result.Failure->Kind, FailureKind::Usage);
        const QString &message = result.Failure->CommandLine;
        if (where.isEmpty()) {
            QVERIFY2(message.startsWith(phpSays) && !message.contains(u"php -l"_s), qPrintable(message));
        } else {
            const QString prefix = data.path + where + u": php -l cannot parse the template: "_s;
            QVERIFY2(message.startsWith(prefix + phpSays), qPrintable(message));
            QCOMPARE(result.Failure->Window, message);
        }
        QVERIFY(heard.isEmpty());
        QCOMPARE(Entries(out.path()), QStringList());
    }

    // Without php the run goes ahead, with one note that the template was not
    // checked; the built-in template needs no check, so no note.
    void templateUncheckedWithoutPhp()
    {
        const DataFixture data(2, "\t$chave = \"{{title}}\" .;");
        const SettingsFixture fixture;
        QTemporaryDir emptyFolder;
        const PathGuard noPhp(emptyFolder.path());
        QTemporaryDir out;
        Heard heard;
        const QStringList note{data.templateFile + u" was not checked: php is not on the PATH"_s};
        const JobResult batch = RunBatchJob(fixture.Source({Given(u"DataFolder"_s, data.path)}),
                                            {u"keywords"_s, std::nullopt}, Into(out.path(), heard));
        QVERIFY(!batch.Failure);
        QCOMPARE(batch.Notes, note);
        QCOMPARE(heard.size(), 380);
        const JobResult page =
            RunPageJob(fixture.Source({Given(u"DataFolder"_s, data.path)}), {"t", "k", "p"}, Into(out.path(), heard));
        QVERIFY(!page.Failure);
        QCOMPARE(page.Notes, note);
        const JobResult builtIn = RunBatchJob(fixture.Source(), {u"keywords"_s, std::nullopt}, Into(out.path(), heard));
        QVERIFY(!builtIn.Failure);
        QVERIFY(builtIn.Notes.isEmpty());
    }

    void phpThatFailsToCheck_data()
    {
        QTest::addColumn<QByteArray>("script"); // the stand-in php
        QTest::addColumn<QString>("message"); // after "PHP -l " (PHP: the stand-in's path)
        QTest::addColumn<bool>("usage");
        QTest::newRow("never finishes") << QByteArray("#!/bin/sh\nexec /bin/sleep 60\n")
                                        << u"did not finish checking TEMPLATE within 1 s and was stopped"_s << false;
        QTest::newRow("cannot be run") << QByteArray("#!/nonexistent/interpreter\n") << u"to check TEMPLATE: "_s
                                       << false;
        QTest::newRow("killed") << QByteArray("#!/bin/sh\nkill -9 $$\n") << u"stopped abnormally checking TEMPLATE"_s
                                << false;
        // A failure PHP words otherwise: its first line, and no line named.
        QTest::newRow("other words") << QByteArray(
            "#!/bin/sh\n/bin/cat >/dev/null\necho\necho 'Out of sorts'\nexit 1\n")
                                     << u"TEMPLATE: php -l cannot parse the template: Out of sorts"_s << true;
    }

    // A php that cannot give an answer stops the run with a work failure
    // that says so; one that was stuck is stopped after the time allowed.
    void phpThatFailsToCheck()
    {
        QFETCH(QByteArray, script);
        QFETCH(QString, message);
        QFETCH(bool, usage);
        QTemporaryDir bin;
        const QString php = bin.filePath(u"php"_s);
        QVERIFY(WriteBytes(php, script));
        QVERIFY(QFile::setPermissions(php, QFile::ReadOwner | QFile::ExeOwner));
        const PathGuard standIn(bin.path());
        const DataFixture data;
        const SettingsFixture fixture;
        const JobContextResult loaded =
            LoadJobContext(fixture.Source({Given(u"DataFolder"_s, data.path)}), u"generate");
        QVERIFY(!loaded.Failure);
        const TemplateCheck check =
            CheckTemplateWithPhp(loaded.Context, Page{"t", "k", "p"}, std::chrono::milliseconds(300));
        QVERIFY(check.Failure);
        QCOMPARE(check.Failure->Kind, usage ? FailureKind::Usage : FailureKind::Work);
        QString expected = message;
        expected.replace(u"TEMPLATE"_s, data.templateFile);
        if (!usage)
            expected.prepend(php + u" -l "_s);
        QVERIFY2(check.Failure->CommandLine.contains(expected), qPrintable(check.Failure->CommandLine));
    }

    // A php that prints without end (50 MB here) is read to its end and no
    // further kept than 64 KiB: the message shows what was kept, and the
    // run's memory stays small. One that passes after printing still passes.
    void phpOutputIsCapped_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("fails") << 1;
        QTest::newRow("passes") << 0;
    }

    void phpOutputIsCapped()
    {
        QFETCH(int, status);
        QTemporaryDir bin;
        const QString php = bin.filePath(u"php"_s);
        QVERIFY(WriteBytes(
            php,
            "#!/bin/sh\n/bin/cat >/dev/null\n/usr/bin/head -c 52428800 /dev/zero | /usr/bin/tr '\\0' z\nexit "
                + QByteArray::number(status) + "\n"));
        QVERIFY(QFile::setPermissions(php, QFile::ReadOwner | QFile::ExeOwner));
        const PathGuard standIn(bin.path());
        const DataFixture data;
        const SettingsFixture fixture;
        const JobContextResult loaded =
            LoadJobContext(fixture.Source({Given(u"DataFolder"_s, data.path)}), u"generate");
        QVERIFY(!loaded.Failure);
        const TemplateCheck check = CheckTemplateWithPhp(loaded.Context, Page{"t", "k", "p"}, std::chrono::seconds(60));
        if (status == 0) {
            QVERIFY2(!check.Failure, qPrintable(Text(check.Failure)));
            return;
        }
        QVERIFY(check.Failure);
        const QString &message = check.Failure->CommandLine;
        const QString prefix = data.templateFile + u": php -l cannot parse the template: "_s;
        QVERIFY2(message.startsWith(prefix), qPrintable(message.left(300)));
        // One line with no end: what was kept of it is the message.
        QCOMPARE(message.mid(prefix.size()), QString(64 * 1024, u'z'));
    }

    void phpCheckIsRemembered_data()
    {
        QTest::addColumn<QString>("change"); // what happens after the first run
        QTest::addColumn<bool>("batch"); // else the page job
        QTest::addColumn<bool>("passes"); // the stand-in php passes the page
        QTest::addColumn<int>("secondStarts"); // php's starts after the second run
        QTest::addColumn<int>("thirdStarts"); // ... and after a third, with no change
        QTest::addColumn<int>("keys"); // the cache file's lines at the end; -1: no file
        QTest::newRow("nothing, batch") << u"nothing"_s << true << true << 1 << 1 << 1;
        QTest::newRow("nothing, page command") << u"nothing"_s << false << true << 1 << 1 << 1;
        QTest::newRow("template changed") << u"template"_s << true << true << 2 << 2 << 2;
        QTest::newRow("php upgraded (touched)") << u"php"_s << false << true << 2 << 2 << 2;
        // The cache file in a state no run leaves it in knows nothing, and
        // the check that follows puts a sound file in its place.
        QTest::newRow("cache garbage") << u"garbage"_s << false << true << 2 << 2 << 1;
        QTest::newRow("cache far too large") << u"huge"_s << false << true << 2 << 2 << 1;
        QTest::newRow("cache a FIFO") << u"fifo"_s << false << true << 2 << 2 << 1;
        QTest::newRow("cache a link") << u"link"_s << false << true << 2 << 2 << 1;
        // Where nothing can be written, every run checks.
        QTest::newRow("cache a folder") << u"folder"_s << false << true << 2 << 3 << -1;
        QTest::newRow("cache folder cannot be made") << u"blocked"_s << false << true << 2 << 3 << -1;
        // A page php refuses is never taken for one it passed.
        QTest::newRow("failing template") << u"nothing"_s << true << false << 2 << 3 << -1;
    }

    // A page php has passed is not given to the same php again: the run that
    // skips the check is the same as one that checked. Anything else (another
    // page, another php, a cache file that cannot be trusted or written)
    // checks again, and still works.
    void phpCheckIsRemembered()
    {
        QFETCH(QString, change);
        QFETCH(bool, batch);
        QFETCH(bool, passes);
        QFETCH(int, secondStarts);
        QFETCH(int, thirdStarts);
        QFETCH(int, keys);
        const CountingPhp php(passes);
        const PathGuard standIn(php.bin.path());
        QTemporaryDir cache;
        const VariableGuard cacheHome("XDG_CACHE_HOME", cache.path());
        const QString cacheFile = cache.filePath(u"landing-pages/php-checked"_s);
        const DataFixture data;
        const SettingsFixture fixture;
        const SettingsSource source = fixture.Source({Given(u"DataFolder"_s, data.path)});

        const auto run = [&](Heard &heard) {
            QTemporaryDir out;
            return batch ? RunBatchJob(source, {u"keywords"_s, std::nullopt}, Into(out.path(), heard))
                         : RunPageJob(source, {"t", "k", "p"}, Into(out.path(), heard));
        };
        Heard firstHeard;
        const JobResult first = run(firstHeard);
        QCOMPARE(php.Starts(), 1);
        QCOMPARE(bool(first.Failure), !passes);
        QCOMPARE(QFileInfo(cacheFile).isFile(), passes);

        if (change == "template"_L1) {
            QVERIFY(WriteBytes(data.templateFile, ReadBytes(data.templateFile) + "<!-- changed -->\r\n"));
        } else if (change == "php"_L1) {
            QFile file(php.path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
        } else if (change == "garbage"_L1) {
            QVERIFY(WriteBytes(cacheFile, QByteArray(3000, '\xff')));
        } else if (change == "huge"_L1) {
            // Its first line still the key, then lines no run writes so many of.
            QVERIFY(WriteBytes(cacheFile, ReadBytes(cacheFile) + QByteArray(64, 'a').append('\n').repeated(1000)));
        } else if (change == "fifo"_L1) {
            QVERIFY(QFile::remove(cacheFile));
            QCOMPARE(::mkfifo(QFile::encodeName(cacheFile).constData(), 0600), 0);
        } else if (change == "link"_L1) {
            // Linked to a file that knows the page: a link is not read.
            const QString elsewhere = cache.filePath(u"elsewhere"_s);
            QVERIFY(QFile::rename(cacheFile, elsewhere));
            QVERIFY(QFile::link(elsewhere, cacheFile));
        } else if (change == "folder"_L1) {
            QVERIFY(QFile::remove(cacheFile));
            QVERIFY(QDir().mkdir(cacheFile));
        } else if (change == "blocked"_L1) {
            const QString folder = QFileInfo(cacheFile).path();
            QVERIFY(QDir(folder).removeRecursively());
            QVERIFY(WriteBytes(folder, "in the way"));
        }

        for (const int starts : {secondStarts, thirdStarts}) {
            Heard heard;
            const JobResult again = run(heard);
            QCOMPARE(php.Starts(), starts);
            QCOMPARE(Text(again.Failure), Text(first.Failure));
            QCOMPARE(again.Notes, first.Notes);
            QCOMPARE(again.Warnings, first.Warnings);
            QCOMPARE(heard, firstHeard);
        }
        // What the runs leave is a file of keys alone, one a line.
        const QFileInfo left(cacheFile);
        if (keys < 0) {
            QVERIFY(!left.isFile());
            return;
        }
        QVERIFY(left.isFile() && !left.isSymLink());
        QByteArrayList lines = ReadBytes(cacheFile).split('\n');
        QCOMPARE(lines.takeLast(), QByteArray());
        QCOMPARE(lines.size(), keys);
        static const QRegularExpression key(u"^[0-9a-f]{64}$"_s);
        for (const QByteArray &line : std::as_const(lines))
            QVERIFY2(key.match(QString::fromLatin1(line)).hasMatch(), line.constData());
    }

    // The remembered keys stay few, the newest kept: a file that grew with
    // every new key would pass the size it is read up to and then remember
    // nothing at all. A key remembered again is not held twice.
    void rememberedKeysAreBounded()
    {
        const QTemporaryDir dir;
        const QString file = dir.filePath(u"cache/keys"_s);
        const auto key = [](int n) {
            return QCryptographicHash::hash(QByteArray::number(n), QCryptographicHash::Sha256).toHex();
        };
        QVERIFY(!KeyIsRemembered(file, key(0)));
        for (int n = 0; n < 10; ++n)
            RememberKey(file, key(n), 4);
        RememberKey(file, key(6), 4);
        QCOMPARE(ReadBytes(file), key(7) + '\n' + key(8) + '\n' + key(9) + '\n' + key(6) + '\n');
        QVERIFY(KeyIsRemembered(file, key(6)));
        QVERIFY(!KeyIsRemembered(file, key(5)));
        // Only a digest is a key: not its upper-case spelling, nor a part of one.
        QVERIFY(!KeyIsRemembered(file, key(6).toUpper()));
        QVERIFY(!KeyIsRemembered(file, key(6).left(32)));
    }

    void cacheFolder_data()
    {
        QTest::addColumn<QString>("cacheHome"); // null: unset
        QTest::addColumn<QString>("folder");
        const QString home = u"/home/me/.cache/landing-pages"_s;
        QTest::newRow("unset") << QString() << home;
        QTest::newRow("empty") << u""_s << home;
        QTest::newRow("absolute") << u"/c/"_s << u"/c/landing-pages"_s;
        QTest::newRow("relative ignored") << u"./c"_s << home;
    }

    // The cache folder under the same rules as the settings' folder.
    void cacheFolder()
    {
        QFETCH(QString, cacheHome);
        QFETCH(QString, folder);
        const VariableGuard homeFolder("HOME", u"/home/me"_s);
        const VariableGuard cacheFolder("XDG_CACHE_HOME", cacheHome);
        QCOMPARE(UserCacheFolder(), folder);
    }

    void progressHearsEveryPageAndStops_data()
    {
        QTest::addColumn<int>("stopAt"); // the page whose call returns false; 0: none
        QTest::newRow("never") << 0;
        QTest::newRow("first page") << 1;
        QTest::newRow("past the pages of the last run") << 100;
        // Every page written, but the run counts as stopped: no prune.
        QTest::newRow("last page") << 128;
    }

    // The progress callback hears after every page, in order, with the run's
    // total; a false return stops the run after that page as a work failure
    // that says how far it got. The pages written stay and are recorded, as
    // are the old pages the run did not reach, so a later prune still knows
    // them.
    void progressHearsEveryPageAndStops()
    {
        QFETCH(int, stopAt);
        const SettingsFixture fixture;
        QTemporaryDir out;
        Heard heard;
        QVERIFY(!RunBatchJob(fixture.Source(), {u"town-road"_s, u"1"_s}, Into(out.path(), heard)).Failure);
        const QString recordFile = out.filePath(u".landing-pages-record"_s);
        const QByteArray record = ReadBytes(recordFile);
        QVERIFY(!record.isEmpty());

        heard.clear();
        QList<std::pair<qsizetype, qsizetype>> calls;
        PageJobOutput output = Into(out.path(), heard);
        output.Progress = [&calls, stopAt](qsizetype done, qsizetype total) {
            calls.append({done, total});
            return done != stopAt;
        };
        const JobResult result = RunBatchJob(fixture.Source(), {u"town-road"_s, u"2"_s}, output);
        const int pages = stopAt == 0 ? 128 : stopAt;
        QCOMPARE(calls.size(), pages);
        for (int i = 0; i < pages; ++i)
            QCOMPARE(calls[i], (std::pair<qsizetype, qsizetype>(i + 1, 128)));
        QCOMPARE(heard.size(), pages);
        QCOMPARE(EntriesButRecord(out.path()).size(), std::max(pages, 64));
        if (stopAt == 0) {
            QVERIFY(!result.Failure);
            QVERIFY(ReadBytes(recordFile) != record);
            return;
        }
        QVERIFY(result.Failure);
        QCOMPARE(result.Failure->Kind, FailureKind::Work);
        QCOMPARE(result.Failure->Window, u"Cancelled: %1 of 128 pages written"_s.arg(stopAt));
        QCOMPARE(result.Failure->CommandLine, u"cancelled after %1 of 128 pages"_s.arg(stopAt));
        const StatusJobResult status = RunStatusJob(out.path());
        QCOMPARE(status.State.Batches.size(), 1);
        QCOMPARE(status.State.Batches[0].Recorded, std::max(pages, 64));
        QCOMPARE(status.State.Batches[0].AsWritten, std::max(pages, 64));
        QVERIFY(status.State.Untracked.isEmpty());
    }

    void interruptedRunKeepsTheRecordTrue_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("stopAt"); // the page the run stops at, from 1
        // The stopped run was asked to prune: the pages it did not reach
        // must not look dropped.
        QTest::addColumn<bool>("prune");
        // A folder in that page's place.
        QTest::newRow("failed page, first") << u"failed"_s << 1 << false;
        QTest::newRow("failed page, mid-batch") << u"failed"_s << 70 << false;
        QTest::newRow("failed page, last") << u"failed"_s << 128 << false;
        QTest::newRow("failed page, mid-batch, --prune") << u"failed"_s << 70 << true;
        // The window's Cancel and its closing both return false from the progress.
        QTest::newRow("cancelled, first") << u"cancelled"_s << 1 << false;
        QTest::newRow("cancelled, mid-batch") << u"cancelled"_s << 70 << false;
        QTest::newRow("cancelled, mid-batch, --prune") << u"cancelled"_s << 70 << true;
    }

    // A run that stops early with another credit URL, after a whole run:
    // the record holds the new bytes of the pages it wrote and the old ones
    // of the pages it did not reach, so the status calls none edited, a
    // rerun leaves the record true, and a smaller run's prune removes
    // exactly the pages it no longer makes. Asked to prune, the stopped run
    // removes nothing. The failure stays the run's.
    void interruptedRunKeepsTheRecordTrue()
    {
        QFETCH(QString, kind);
        QFETCH(int, stopAt);
        QFETCH(bool, prune);
        const SettingsFixture fixture;
        QTemporaryDir out;
        Heard heard;
        QVERIFY(!RunBatchJob(fixture.Source(), {u"town-road"_s, u"2"_s}, Into(out.path(), heard)).Failure);
        QCOMPARE(heard.size(), 128);
        const QString stopName = heard[stopAt - 1].first;

        const SettingsSource other = fixture.Source({Given(u"CreditSiteUrl"_s, u"https://www.outro.com.br"_s)});
        PageJobOutput output = Into(out.path(), heard);
        if (kind == u"failed"_s) {
            QVERIFY(QFile::remove(out.filePath(stopName)));
            QVERIFY(QDir(out.path()).mkdir(stopName));
        } else {
            output.Progress = [stopAt](qsizetype done, qsizetype) { return done != stopAt; };
        }
        const JobResult stopped = RunBatchJob(other, {u"town-road"_s, u"2"_s, prune}, output);
        QVERIFY(stopped.Failure);
        QCOMPARE(stopped.Failure->Kind, FailureKind::Work);
        QVERIFY2(stopped.Failure->CommandLine.contains(kind == u"failed"_s ? stopName : u"cancelled after"_s),
                 qPrintable(stopped.Failure->CommandLine));
        QVERIFY(!QFileInfo::exists(out.filePath(u".landing-pages-record.journal"_s)));

        const auto noneEdited = [&](qsizetype recorded, qsizetype missing) {
            const StatusJobResult status = RunStatusJob(out.path());
            QCOMPARE(Text(status.Failure), QString());
            QCOMPARE(status.State.Batches.size(), 1);
            const RecordedBatchState &batch = status.State.Batches[0];
            QCOMPARE(batch.Recorded, recorded);
            QCOMPARE(batch.Edited, QStringList());
            QCOMPARE(batch.Missing.size(), missing);
            QCOMPARE(batch.AsWritten, recorded - missing);
            QVERIFY(status.State.Untracked.isEmpty());
        };
        // The page in the folder's place was removed for it: missing.
        if (kind == u"failed"_s)
            QVERIFY(QDir(out.path()).rmdir(stopName));
        noneEdited(128, kind == u"failed"_s ? 1 : 0);
        QVERIFY(!RunBatchJob(other, {u"town-road"_s, u"2"_s}, Into(out.path(), heard)).Failure);
        noneEdited(128, 0);
        BatchJob smaller{u"town-road"_s, u"1"_s, true};
        heard.clear();
        QVERIFY(!RunBatchJob(other, smaller, Into(out.path(), heard)).Failure);
        QCOMPARE(std::count_if(heard.cbegin(), heard.cend(),
                               [](const auto &page) { return page.second == PageOutcome::Removed; }),
                 64);
        noneEdited(64, 0);
        QCOMPARE(EntriesButRecord(out.path()).size(), 64);
    }

    // A prune whose pages cannot be removed (a folder the user may no longer
    // write): each page due is told as failed, none as removed, and the
    // run fails saying which; nothing is lost. Root removes anything, so
    // this runs as another user only (scripts/test runs one build so).
    void pruneThatCannotRemove()
    {
        if (::geteuid() == 0)
            QSKIP("root may remove from any folder");
        const SettingsFixture fixture;
        QTemporaryDir out;
        Heard heard;
        QVERIFY(!RunBatchJob(fixture.Source(), {u"town-road"_s, u"2"_s}, Into(out.path(), heard)).Failure);
        QVERIFY(QFile::setPermissions(out.path(), QFile::ReadOwner | QFile::ExeOwner));
        heard.clear();
        const JobResult result = RunBatchJob(fixture.Source(), {u"town-road"_s, u"1"_s, true}, Into(out.path(), heard));
        QVERIFY(QFile::setPermissions(out.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(result.Failure);
        QVERIFY2(result.Failure->CommandLine.startsWith(u"cannot remove"_s), qPrintable(result.Failure->CommandLine));
        const auto told = [&](PageOutcome outcome) {
            return std::count_if(heard.cbegin(), heard.cend(),
                                 [outcome](const auto &page) { return page.second == outcome; });
        };
        QCOMPARE(told(PageOutcome::Failed), 64);
        QCOMPARE(told(PageOutcome::Removed), 0);
        QCOMPARE(EntriesButRecord(out.path()).size(), 128);
    }

    // The folder swapped for a link to another one halfway through a batch:
    // every page and the record still land in the folder the run opened.
    void folderSwappedMidBatch()
    {
        const SettingsFixture fixture;
        QTemporaryDir top;
        const QString out = top.filePath(u"out"_s);
        const QString first = top.filePath(u"first"_s);
        const QString second = top.filePath(u"second"_s);
        QVERIFY(QDir().mkdir(first) && QDir().mkdir(second) && QFile::link(first, out));
        qsizetype pages = 0;
        PageJobOutput output{out, [&](const QString &, PageOutcome) {
                                 if (++pages == 10) {
                                     QVERIFY(QFile::remove(out));
                                     QVERIFY(QFile::link(second, out));
                                 }
                             }};
        QVERIFY(!RunBatchJob(fixture.Source(), {u"town-road"_s, u"2"_s}, output).Failure);
        QCOMPARE(pages, 128);
        QCOMPARE(QDir(second).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        const StatusJobResult status = RunStatusJob(first);
        QCOMPARE(status.State.Batches.size(), 1);
        QCOMPARE(status.State.Batches[0].AsWritten, 128);
        QCOMPARE(EntriesButRecord(first).size(), 128);
    }

    // A SiteRoot that is not a folder stops the sitemap before any folder is
    // scanned or any file written; a sound one gives the dry run's forecast.
    void sitemapJob()
    {
        const SettingsFixture fixture;
        QTemporaryDir out;
        int reported = 0;
        const auto report = [&reported](const PageFolder &, const FolderScan &) { ++reported; };
        SitemapJob job;
        job.Directory = out.path();
        const SitemapJobResult bad =
            RunSitemapJob(fixture.Source({Given(u"SiteRoot"_s, fixture.dir.filePath(u"missing"_s))}), job, report);
        QVERIFY(bad.Failure);
        QCOMPARE(bad.Failure->Kind, FailureKind::Usage);
        QVERIFY2(bad.Failure->CommandLine.startsWith(u"Invalid SiteRoot"_s), qPrintable(bad.Failure->CommandLine));
        QCOMPARE(reported, 0);
        QCOMPARE(Entries(out.path()), QStringList());

        QVERIFY(QDir(fixture.dir.path()).mkpath(u"site/chacaras"_s));
        WriteBytes(fixture.dir.filePath(u"site/chacaras/a.php"_s), "x");
        const SettingsSource sound = fixture.Source({Given(u"SiteRoot"_s, fixture.dir.filePath(u"site"_s))});
        job.DryRun = true;
        const SitemapJobResult dry = RunSitemapJob(sound, job, report);
        QVERIFY(!dry.Failure);
        QCOMPARE(dry.Pages, qsizetype(1));
        QCOMPARE(dry.Forecasts, (QList<std::pair<QString, PageOutcome>>{{u"sitemap.txt"_s, PageOutcome::New}}));
        QCOMPARE(DryRunWord(dry.Forecasts.first().second).toByteArray(), QByteArray("new"));
        QCOMPARE(Entries(out.path()), QStringList());
        job.DryRun = false;
        const SitemapJobResult written = RunSitemapJob(sound, job, report);
        QVERIFY(!written.Failure);
        QCOMPARE(written.FileName, out.filePath(u"sitemap.txt"_s));
        QVERIFY(ReadBytes(written.FileName).contains("/chacaras/a.php"));
    }
};

QTEST_GUILESS_MAIN(JobsTest)
#include "test_jobs.moc"
