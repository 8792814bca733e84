#include "core/replacefile_p.h"
#include "pages/pagewriter.h"
#include "testsupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

struct Run {
    int status;
    QByteArray out;
    QByteArray err;
};

Run RunProgram(const QStringList &arguments, const QString &home, const QString &language = QString())
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_CONFIG_HOME"_s, home); // no settings file of the machine's
    if (!language.isEmpty()) {
        // As a user's session sets it: LANG alone.
        for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(u"LANG"_s, language);
    }
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    environment.remove(u"QT_QPA_PLATFORM"_s);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(LANDING_PAGES_EXE), arguments);
    if (!process.waitForFinished(60000))
        return {-1, {}, {}};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

// Runs a bash script with $P set to the program, for what QProcess cannot
// express: bytes that are not UTF-8, pipes, resource limits.
Run RunShell(const QString &script, const QString &home)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_CONFIG_HOME"_s, home);
    environment.insert(u"P"_s, QStringLiteral(LANDING_PAGES_EXE));
    process.setProcessEnvironment(environment);
    process.start(u"/bin/bash"_s, {u"-c"_s, script});
    if (!process.waitForFinished(60000))
        return {-1, {}, {}};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

// Each entry of a folder with its bytes and modification time, to show that
// a run changed nothing.
QMap<QString, std::pair<QByteArray, qint64>> Snapshot(const QString &folder)
{
    QMap<QString, std::pair<QByteArray, qint64>> files;
    for (const QString &name : Entries(folder)) {
        struct stat info {};
        stat(QFile::encodeName(folder + u'/' + name).constData(), &info);
        files.insert(
            name,
            {ReadBytes(folder + u'/' + name), qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec});
    }
    return files;
}

QByteArrayList Lines(const QByteArray &text)
{
    QByteArrayList lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

class CliTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        out = dir->filePath(u"out"_s);
        QVERIFY(QDir().mkdir(out));
    }

    void pageMatchesWriter()
    {
        const Run run = RunProgram(
            {u"page"_s, u"Chácara a venda Ibiúna"_s, u"Ibiúna"_s, u"chacara-a-venda-Ibiuna-a1-a3"_s, u"-C"_s, out},
            dir->path());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QByteArray("chacara-a-venda-Ibiuna-a1-a3.php\n"));

        const QString reference = dir->filePath(u"reference"_s);
        QVERIFY(QDir().mkdir(reference));
        QCOMPARE(Text(WritePage({reference, "https://www.example.com", {}}, "Chácara a venda Ibiúna", "Ibiúna",
                                "chacara-a-venda-Ibiuna-a1-a3")),
                 QString());
        const QString name = u"/chacara-a-venda-Ibiuna-a1-a3.php"_s;
        QCOMPARE(ReadBytes(out + name), ReadBytes(reference + name));
    }

    void settingsFromFileAndCommandLine()
    {
        const QString config = dir->filePath(u"my.ini"_s);
        QVERIFY(WriteBytes(config, "[General]\nCreditSiteUrl=https://from-file.example\n"));
        QCOMPARE(
            RunProgram({u"page"_s, u"t"_s, u"k"_s, u"a"_s, u"-C"_s, out, u"--config"_s, config}, dir->path()).status,
            0);
        QVERIFY(ReadBytes(out + u"/a.php"_s).contains("href=\"https://from-file.example\""));
        QCOMPARE(RunProgram({u"page"_s, u"t"_s, u"k"_s, u"b"_s, u"-C"_s, out, u"--config"_s, config, u"--credit-url"_s,
                             u"http://cli.example"_s},
                            dir->path())
                     .status,
                 0);
        QVERIFY(ReadBytes(out + u"/b.php"_s).contains("href=\"http://cli.example\""));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("said");
        const auto page = [](const QString &title, const QString &key, const QString &name) {
            return QStringList{u"page"_s, title, key, name};
        };
        QTest::newRow("quote in title") << page(u"a\"b"_s, u"k"_s, u"n"_s) << QByteArray("TITLE");
        QTest::newRow("backslash in key") << page(u"t"_s, u"a\\b"_s, u"n"_s) << QByteArray("SQLKEY");
        QTest::newRow("dollar in title") << page(u"$x"_s, u"k"_s, u"n"_s) << QByteArray("TITLE");
        QTest::newRow("line break in key") << page(u"t"_s, u"a\nb"_s, u"n"_s) << QByteArray("SQLKEY");
        QTest::newRow("empty name") << page(u"t"_s, u"k"_s, QString()) << QByteArray("BASENAME");
        QTest::newRow("dot") << page(u"t"_s, u"k"_s, u"."_s) << QByteArray("BASENAME");
        QTest::newRow("dot dot") << page(u"t"_s, u"k"_s, u".."_s) << QByteArray("BASENAME");
        QTest::newRow("slash") << page(u"t"_s, u"k"_s, u"../evil"_s) << QByteArray("BASENAME");
        QTest::newRow("name too long") << page(u"t"_s, u"k"_s, QString(252, u'x')) << QByteArray("too long");
        QTest::newRow("too few") << QStringList{u"page"_s, u"t"_s} << QByteArray("page takes");
        QTest::newRow("bad credit url")
            << (page(u"t"_s, u"k"_s, u"n"_s) << u"--credit-url"_s << u"javascript:alert(1)"_s)
            << QByteArray("Invalid CreditSiteUrl \"javascript:alert(1)\" (command line --credit-url)");
        QTest::newRow("unknown option") << (page(u"t"_s, u"k"_s, u"n"_s) << u"--bogus"_s) << QByteArray("bogus");
        QTest::newRow("unknown command") << QStringList{u"frobnicate"_s} << QByteArray("frobnicate");
        QTest::newRow("places out of range")
            << QStringList{u"generate"_s, u"town-road"_s, u"--places"_s, u"23"_s} << QByteArray("--places");
        QTest::newRow("unknown batch") << QStringList{u"generate"_s, u"everything"_s} << QByteArray("batch");
        QTest::newRow("missing config file") << (page(u"t"_s, u"k"_s, u"n"_s) << u"--config"_s << u"/nonexistent.ini"_s)
                                             << QByteArray("/nonexistent.ini");
    }

    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, said);
        const Run run = RunProgram(arguments << u"-C"_s << out, dir->path());
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(said), run.err.constData());
        QVERIFY(run.out.isEmpty());
        QVERIFY(Entries(out).isEmpty());
    }

    // Control characters in the page command's texts are refused with the
    // argument's name, and shown escaped on one line.
    void controlCharactersInArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("said");
        const auto page = [](const QString &title, const QString &key, const QString &name) {
            return QStringList{u"page"_s, title, key, name};
        };
        QTest::newRow("TITLE escape") << page(u"Ibi\x01una\x1b[31m"_s, u"k"_s, u"n"_s)
                                      << QByteArray("TITLE \"Ibi\\x01una\\x1b[31m\" must not contain control");
        QTest::newRow("TITLE tab") << page(u"a\tb"_s, u"k"_s, u"n"_s)
                                   << QByteArray("TITLE \"a\\tb\" must not contain control");
        QTest::newRow("SQLKEY CR") << page(u"t"_s, u"a\rb"_s, u"n"_s)
                                   << QByteArray("SQLKEY \"a\\rb\" must not contain control");
        QTest::newRow("SQLKEY DEL") << page(u"t"_s, u"a\x7f"_s, u"n"_s)
                                    << QByteArray("SQLKEY \"a\\x7f\" must not contain control");
        QTest::newRow("BASENAME LF") << page(u"t"_s, u"k"_s, u"a\nb"_s)
                                     << QByteArray("BASENAME \"a\\nb\" must be a plain file name");
        QTest::newRow("BASENAME escape") << page(u"t"_s, u"k"_s, u"\x1b"_s)
                                         << QByteArray("BASENAME \"\\x1b\" must be a plain file name");
    }

    void controlCharactersInArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, said);
        const Run run = RunProgram(arguments << u"-C"_s << out, dir->path());
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.startsWith("landing-pages: " + said), run.err.constData());
        QCOMPARE(run.err.count('\n'), 1);
        QVERIFY(run.err.endsWith('\n'));
        QVERIFY(Entries(out).isEmpty());
    }

    // A value from outside that holds a line break or an escape sequence
    // never splits a message nor reaches the terminal raw: every line on
    // standard error begins with "landing-pages: " and holds no control
    // character, and a long value is cut.
    void messagesStayOneLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("settings"); // the settings file's content
        QTest::addColumn<QByteArray>("said");
        const QByteArray none;
        QTest::newRow("unknown command") << QStringList{u"pa\nge\x1b[31m"_s} << none
                                         << QByteArray("unknown command \"pa\\nge\\x1b[31m\"");
        QTest::newRow("unknown option") << QStringList{u"page"_s, u"--bo\ngus"_s} << none << QByteArray("bo\\ngus");
        QTest::newRow("-C folder") << QStringList{u"-C"_s, u"no\nsuch"_s, u"generate"_s, u"towns"_s} << none
                                   << QByteArray("no such folder: no\\nsuch");
        QTest::newRow("--format") << QStringList{u"sitemap"_s, u"--format"_s, u"x\ny"_s} << none
                                  << QByteArray("--format takes txt or xml, not \"x\\ny\"");
        QTest::newRow("setting on the command line")
            << QStringList{u"sitemap"_s, u"--site-root"_s, u"/a\n\x1b[31m"_s} << none
            << QByteArray("Invalid SiteRoot \"/a\\n\\x1b[31m\" (command line --site-root): ");
        QTest::newRow("config value") << QStringList{u"config"_s, u"SiteRoot"_s, u"/a\nSiteBaseUrl=x"_s} << none
                                      << QByteArray("Invalid SiteRoot \"/a\\nSiteBaseUrl=x\" (command line): ");
        QTest::newRow("settings file value")
            << QStringList{u"generate"_s, u"towns"_s} << QByteArray("[General]\nDataFolder=/d\x1b]0;x\a\n")
            << QByteArray("my.ini:2: the value of DataFolder holds a control character: \"/d\\x1b]0;x\\x07\"");
        QTest::newRow("settings file key")
            << QStringList{u"generate"_s, u"towns"_s} << QByteArray("[General]\nSite\x1bRoot=/x\n")
            << QByteArray("my.ini:2: unknown setting \"Site\\x1bRoot\"");
        QTest::newRow("long command") << QStringList{QString(100000, u'x')} << none
                                      << QByteArray("unknown command \"" + QByteArray(80, 'x') + "…\"");
    }

    void messagesStayOneLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, settings);
        QFETCH(QByteArray, said);
        const QString config = dir->filePath(u"my.ini"_s);
        QVERIFY(WriteBytes(config, settings.isNull() ? QByteArray("[General]\n") : settings));
        const Run run = RunProgram(arguments << u"--config"_s << config, dir->path());
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(said), run.err.constData());
        QVERIFY(run.err.endsWith('\n'));
        QVERIFY(run.err.size() < 1000);
        for (const QByteArray &line : Lines(run.err)) {
            QVERIFY2(line.startsWith("landing-pages: "), run.err.constData());
            for (const char c : line)
                QVERIFY2(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f, run.err.constData());
        }
    }

    // Each command checks only the settings it uses; a broken file stops all.
    void settingsFileChecks_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("said");

        const QByteArray badBase = "[General]\nSiteBaseUrl=www.example.com\n";
        QTest::newRow("bad unused SiteBaseUrl")
            << badBase << QStringList{u"generate"_s, u"keywords"_s} << 0 << QByteArray();
        QTest::newRow("bad SiteBaseUrl for sitemap")
            << badBase << QStringList{u"sitemap"_s} << 2
            << QByteArray("Invalid SiteBaseUrl \"www.example.com\" (settings file ");
        QTest::newRow("misspelt key") << QByteArray("[General]\nCreditSiteURL=https://c.example.org\n")
                                      << QStringList{u"page"_s, u"t"_s, u"k"_s, u"n"_s} << 2
                                      << QByteArray("my.ini:2: unknown setting \"CreditSiteURL\"; "
                                                    "letter case matters: CreditSiteUrl");
        QTest::newRow("binary file") << QByteArray("\x7f"
                                                   "ELF\x02\x01\x01\0\0",
                                                   9)
                                     << QStringList{u"generate"_s, u"keywords"_s} << 2
                                     << QByteArray("my.ini:1: the file is not UTF-8 text");
    }

    void settingsFileChecks()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QByteArray, said);
        const QString config = dir->filePath(u"my.ini"_s);
        QVERIFY(WriteBytes(config, content));
        const Run run = RunProgram(arguments << u"--config"_s << config << u"-C"_s << out, dir->path());
        QCOMPARE(run.status, status);
        QVERIFY2(run.err.contains(said), run.err.constData());
        QCOMPARE(Entries(out).isEmpty(), status != 0);
    }

    // config KEY VALUE changes one line and keeps every other byte.
    void configSetKeepsTheRest_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");

        QTest::newRow("in place, CRLF")
            << QByteArray("# mine\r\n[General]\r\n; the public root\r\n  SiteBaseUrl = https://old.example/\r\n"
                          "SiteRoot=/srv/site;old/\r\n\r\n# end")
            << u"SiteBaseUrl"_s << u"https://new.example/"_s
            << QByteArray("# mine\r\n[General]\r\n; the public root\r\nSiteBaseUrl=https://new.example/\r\n"
                          "SiteRoot=/srv/site;old/\r\n\r\n# end");
        QTest::newRow("appended, no final line break")
            << QByteArray("[General]\nCreditSiteUrl=https://c.example\n# last") << u"SiteRoot"_s << u"d:\\ubo\\site\\"_s
            << QByteArray("[General]\nCreditSiteUrl=https://c.example\n# last\nSiteRoot=d:\\ubo\\site\\\n");
        QTest::newRow("[General] added") << QByteArray("; only a comment\n") << u"SiteRoot"_s << u"/a,b \"c\""_s
                                         << QByteArray("; only a comment\n[General]\nSiteRoot=/a,b \"c\"\n");
        QTest::newRow("in place, CR") << QByteArray("# mine\r[General]\r  SiteRoot = /old\r\r# end\r") << u"SiteRoot"_s
                                      << u"/new"_s << QByteArray("# mine\r[General]\rSiteRoot=/new\r\r# end\r");
        QTest::newRow("appended, CR") << QByteArray("[General]\rCreditSiteUrl=https://c.example\r") << u"SiteRoot"_s
                                      << u"/new"_s
                                      << QByteArray("[General]\rCreditSiteUrl=https://c.example\rSiteRoot=/new\r");
    }

    void configSetKeepsTheRest()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        const QString config = dir->filePath(u"my.ini"_s);
        QVERIFY(WriteBytes(config, before));
        const Run set = RunProgram({u"config"_s, key, value, u"--config"_s, config}, dir->path());
        QVERIFY2(set.status == 0, set.err.constData());
        QCOMPARE(ReadBytes(config), after);
        const Run get = RunProgram({u"config"_s, u"--config"_s, config, key}, dir->path());
        QCOMPARE(get.out, value.toUtf8() + '\n');
    }

    void configCreatesTheFileAndFolder()
    {
        // The default file, under XDG_CONFIG_HOME, which RunProgram points at dir.
        const QString config = dir->filePath(u"landing-pages/landing-pages.ini"_s);
        const Run set = RunProgram({u"config"_s, u"CreditSiteUrl"_s, u"https://c.example"_s}, dir->path());
        QVERIFY2(set.status == 0, set.err.constData());
        QCOMPARE(ReadBytes(config), QByteArray("[General]\nCreditSiteUrl=https://c.example\n"));

        const Run list = RunProgram({u"config"_s}, dir->path());
        QCOMPARE(list.status, 0);
        QCOMPARE(list.out,
                 u"SiteBaseUrl=https://www.example.com/ (built-in default)\n"
                 "CreditSiteUrl=https://c.example (settings file %1)\n"
                 "SiteRoot=d:/ubo/zelvora/site/ (built-in default)\n"
                 "PageFolder= (built-in default)\n"
                 "DataFolder= (built-in default)\n"_s.arg(config)
                     .toUtf8());
    }

    void configRefusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("said");

        QTest::newRow("bad address") << QStringList{u"SiteBaseUrl"_s, u"https://x.example"_s}
                                     << QByteArray("landing-pages: Invalid SiteBaseUrl \"https://x.example\" "
                                                   "(command line): ");
        QTest::newRow("line break") << QStringList{u"SiteRoot"_s, u"/a\nSiteBaseUrl=x"_s}
                                    << QByteArray("landing-pages: Invalid SiteRoot");
        QTest::newRow("surrounding blank")
            << QStringList{u"SiteRoot"_s, u"/srv/site "_s} << QByteArray("cannot begin or end with a blank");
        QTest::newRow("unknown key") << QStringList{u"Colour"_s, u"red"_s}
                                     << QByteArray("landing-pages: unknown setting \"Colour\"; the settings are "
                                                   "SiteBaseUrl, CreditSiteUrl, SiteRoot");
        QTest::newRow("letter case") << QStringList{u"siteroot"_s} << QByteArray("letter case matters: SiteRoot");
    }

    void configRefusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, said);
        const QString config = dir->filePath(u"my.ini"_s);
        const QByteArray before = "; kept\n[General]\nSiteRoot=/srv/site\n";
        QVERIFY(WriteBytes(config, before));
        const Run run = RunProgram(QStringList{u"config"_s, u"--config"_s, config} + arguments, dir->path());
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(said), run.err.constData());
        QVERIFY(run.out.isEmpty());
        QCOMPARE(ReadBytes(config), before);
        QCOMPARE(Entries(dir->path()), QStringList({u"my.ini"_s, u"out"_s}));
    }

    void failedWorkExitsOne()
    {
        QVERIFY(QDir(out).mkdir(u"p.php"_s));
        const Run run = RunProgram({u"page"_s, u"t"_s, u"k"_s, u"p"_s, u"-C"_s, out}, dir->path());
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err, u"landing-pages: cannot create \"%1/p.php\": Is a directory\n"_s.arg(out).toUtf8());
        QVERIFY(run.out.isEmpty());
    }

    void helpAndVersion()
    {
        for (const QString &flag : {u"--help"_s, u"--version"_s}) {
            const Run run = RunProgram({flag}, dir->path());
            QCOMPARE(run.status, 0);
            QVERIFY(run.out.contains("landing-pages"));
        }
        const Run run = RunProgram({u"generate"_s, u"--help"_s}, dir->path());
        QCOMPARE(run.status, 0);
        QVERIFY(run.out.contains("--places"));
    }

    // Where options may stand, the forms of help, and the errors a newcomer
    // meets first: each with its exit status and the first line it prints
    // ("OUT" stands for the output folder).
    void commandLines_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("firstLine");
        QTest::addColumn<QByteArray>("secondLine");
        const QByteArray pageUsage = "Usage: landing-pages page [OPTIONS] TITLE SQLKEY BASENAME";
        const QByteArray generalUsage = "Usage: landing-pages [OPTIONS] [COMMAND [ARGUMENTS]]";
        QTest::newRow("-C before the command") << QStringList{u"-C"_s, u"OUT"_s, u"generate"_s, u"keywords"_s} << 0
                                               << QByteArray("chacara_a1.php") << QByteArray("chacara.php");
        QTest::newRow("-CDIR after the command") << QStringList{u"generate"_s, u"keywords"_s, u"-COUT"_s} << 0
                                                 << QByteArray("chacara_a1.php") << QByteArray("chacara.php");
        QTest::newRow("--directory=DIR and --credit-url first") << QStringList{u"--directory=OUT"_s,
                                                                               u"--credit-url"_s,
                                                                               u"https://c.example"_s,
                                                                               u"page"_s,
                                                                               u"t"_s,
                                                                               u"k"_s,
                                                                               u"n"_s}
                                                                << 0 << QByteArray("n.php") << QByteArray();
        QTest::newRow("-- before a name that begins with a dash")
            << QStringList{u"page"_s, u"-C"_s, u"OUT"_s, u"--"_s, u"t"_s, u"k"_s, u"-n"_s} << 0 << QByteArray("-n.php")
            << QByteArray();
        QTest::newRow("page --help") << QStringList{u"page"_s, u"--help"_s} << 0 << pageUsage << QByteArray();
        QTest::newRow("help page") << QStringList{u"help"_s, u"page"_s} << 0 << pageUsage << QByteArray();
        QTest::newRow("--help") << QStringList{u"--help"_s} << 0 << generalUsage << QByteArray();
        QTest::newRow("help") << QStringList{u"help"_s} << 0 << generalUsage << QByteArray();
        QTest::newRow("near command")
            << QStringList{u"pgae"_s} << 2 << QByteArray("landing-pages: unknown command \"pgae\"")
            << QByteArray("landing-pages: did you mean \"page\"? Run 'landing-pages --help' for the list of commands");
        QTest::newRow("far command") << QStringList{u"frobnicate"_s} << 2
                                     << QByteArray("landing-pages: unknown command \"frobnicate\"")
                                     << QByteArray(
                                            "landing-pages: run 'landing-pages --help' for the list of commands");
        QTest::newRow("wrong arguments") << QStringList{u"page"_s, u"a"_s, u"b"_s} << 2
                                         << QByteArray("landing-pages: page takes TITLE, SQLKEY and BASENAME")
                                         << QByteArray("landing-pages: run 'landing-pages page --help' for usage");
        QTest::newRow("sitemap argument")
            << QStringList{u"sitemap"_s, u"x"_s} << 2 << QByteArray("landing-pages: sitemap takes no arguments")
            << QByteArray("landing-pages: run 'landing-pages sitemap --help' for usage");
        QTest::newRow("missing -C folder")
            << QStringList{u"-C"_s, u"/nonexistent/x"_s, u"generate"_s, u"towns"_s} << 2
            << QByteArray("landing-pages: no such folder: /nonexistent/x") << QByteArray();
        QTest::newRow("empty -C") << QStringList{u"generate"_s, u"towns"_s, u"-C"_s, QString()} << 2
                                  << QByteArray("landing-pages: -C needs a folder name, not an empty one")
                                  << QByteArray();
        QTest::newRow("missing -C folder, no command")
            << QStringList{u"-C"_s, u"/nonexistent/x"_s} << 2
            << QByteArray("landing-pages: no such folder: /nonexistent/x") << QByteArray();
        QTest::newRow("bad setting the command does not use")
            << QStringList{u"--base-url"_s, u"ftp://x/"_s, u"generate"_s, u"keywords"_s, u"-C"_s, u"OUT"_s} << 0
            << QByteArray("chacara_a1.php") << QByteArray("chacara.php");
    }

    void commandLines()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QByteArray, firstLine);
        QFETCH(QByteArray, secondLine);
        arguments.replaceInStrings(u"OUT"_s, out);
        const Run run = RunProgram(arguments, dir->path());
        QCOMPARE(run.status, status);
        const QByteArrayList lines = (status == 0 ? run.out : run.err).split('\n');
        QCOMPARE(lines.value(0), firstLine.replace("OUT", out.toUtf8()));
        if (!secondLine.isEmpty())
            QCOMPARE(lines.value(1), secondLine);
        if (status != 0)
            QVERIFY(Entries(out).isEmpty());
    }

    // A dry run tells, page by page, what a real run would do, and changes
    // nothing: not even the record, nor a temporary file left behind.
    void dryRunTellsAndChangesNothing()
    {
        const QStringList page{u"page"_s, u"t"_s, u"k"_s, u"p"_s, u"-C"_s, out, u"--dry-run"_s};
        Run run = RunProgram(page, dir->path());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QByteArray("new\tp.php\n"));
        QVERIFY(Entries(out).isEmpty());
        QCOMPARE(RunProgram(page.mid(0, 6), dir->path()).status, 0);
        QCOMPARE(RunProgram(page, dir->path()).out, QByteArray("unchanged\tp.php\n"));
        QVERIFY(WriteBytes(out + u"/p.php"_s, "edited"));
        QCOMPARE(RunProgram(page, dir->path()).out, QByteArray("changed\tp.php\n"));

        // towns in order: place 1's 52 pages, then place 2's, ...
        const QStringList towns{u"generate"_s, u"towns"_s, u"-C"_s, out};
        run = RunProgram(towns + QStringList{u"--dry-run"_s}, dir->path());
        QCOMPARE(run.status, 0);
        const QByteArrayList forecast = Lines(run.out);
        QCOMPARE(forecast.size(), 832);
        QVERIFY(forecast.first().startsWith("new\t"));
        QCOMPARE(Entries(out), QStringList{u"p.php"_s});

        run = RunProgram(towns, dir->path());
        QCOMPARE(run.status, 0);
        const QByteArrayList names = Lines(run.out);
        QCOMPARE(names.size(), 832);
        QVERIFY(WriteBytes(out + u'/' + QString::fromUtf8(names[0]), "edited"));
        QVERIFY(QFile::remove(out + u'/' + QString::fromUtf8(names[1])));
        // Left by a run that died: our pid, another process's start.
        const QString stale =
            out + u'/' + QString::fromLatin1(TemporaryFileName(getpid(), ProcessStartTicks(getpid()) + 1, 1));
        QVERIFY(WriteBytes(stale, "left by a run that died"));
        const auto before = Snapshot(out);

        run = RunProgram(towns + QStringList{u"--places"_s, u"15"_s, u"--prune"_s, u"--dry-run"_s}, dir->path());
        QCOMPARE(run.status, 0);
        QByteArrayList expected{"changed\t" + names[0], "new\t" + names[1]};
        for (qsizetype i = 2; i < 15 * 52; ++i)
            expected << "unchanged\t" + names[i];
        QByteArrayList removed;
        for (qsizetype i = 15 * 52; i < 832; ++i)
            removed << "remove\t" + names[i];
        std::sort(removed.begin(), removed.end());
        QCOMPARE(Lines(run.out), expected + removed);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(Snapshot(out), before);
        // A real run would have cleaned it up.
        QCOMPARE(RunProgram(towns, dir->path()).status, 0);
        QVERIFY(!QFile::exists(stale));
    }

    // Pages that hold their bytes already are left alone, and a changed
    // setting that goes into every page rewrites every page.
    void rerunLeavesPagesAlone()
    {
        const QStringList road{u"generate"_s, u"town-road"_s, u"-C"_s, out};
        QCOMPARE(RunProgram(road, dir->path()).status, 0);
        const QByteArray page = QFile::encodeName(out + u"/chacara-a-venda-Ibiuna-a1-a3.php"_s);
        struct stat before {};
        QCOMPARE(stat(page.constData(), &before), 0);
        QTest::qWait(20);

        Run run = RunProgram(road, dir->path());
        QCOMPARE(run.status, 0);
        QCOMPARE(Lines(run.out).size(), 1408); // every page is still named
        struct stat after {};
        QCOMPARE(stat(page.constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

        const QStringList credit{u"--credit-url"_s, u"https://credit.example.org"_s};
        run = RunProgram(road + credit + QStringList{u"--dry-run"_s}, dir->path());
        QCOMPARE(Lines(run.out).size(), 1408);
        for (const QByteArray &line : Lines(run.out))
            QVERIFY2(line.startsWith("changed\t"), line.constData());
        QCOMPARE(RunProgram(road + credit, dir->path()).status, 0);
        QCOMPARE(stat(page.constData(), &after), 0);
        QVERIFY(after.st_ino != before.st_ino);
        for (const QString &name : EntriesButRecord(out))
            QVERIFY2(ReadBytes(out + u'/' + name).contains("https://credit.example.org"), qPrintable(name));
    }

    // A smaller run prunes the pages of the places it no longer takes, and
    // nothing else: not another batch's pages, not a page written by hand,
    // not a page edited since (which it names, and keeps in the record).
    void pruneRemovesOnlyWhatTheBatchDropped()
    {
        const QStringList road{u"generate"_s, u"town-road"_s, u"-C"_s, out};
        const QStringList smaller = road + QStringList{u"--places"_s, u"19"_s, u"--prune"_s};
        const QByteArrayList all = Lines(RunProgram(road, dir->path()).out);
        QCOMPARE(all.size(), 1408);
        QCOMPARE(RunProgram({u"generate"_s, u"towns"_s, u"-C"_s, out}, dir->path()).status, 0);
        QVERIFY(WriteBytes(out + u"/hand.php"_s, "by hand"));
        const QStringList before = Entries(out);

        Run run = RunProgram(smaller, dir->path());
        QCOMPARE(run.status, 0);
        QCOMPARE(Lines(run.out), all.mid(0, 1216));
        QCOMPARE(run.err, QByteArray("landing-pages: removed 192 pages that town-road no longer makes\n"));
        QStringList expected = before;
        for (const QByteArray &name : all.mid(1216))
            expected.removeOne(QString::fromUtf8(name));
        QCOMPARE(Entries(out), expected);

        // Places 20 to 22 again, one of their pages edited before the prune.
        QCOMPARE(RunProgram(road, dir->path()).status, 0);
        const QString edited = QString::fromUtf8(all[1300]);
        QVERIFY(WriteBytes(out + u'/' + edited, "edited"));
        const QByteArray warning =
            u"landing-pages: warning: kept \"%1\": it was changed since town-road wrote it\n"_s.arg(edited).toUtf8();
        run = RunProgram(smaller, dir->path());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, warning + "landing-pages: removed 191 pages that town-road no longer makes\n");
        QStringList withEdited = expected + QStringList{edited};
        withEdited.sort();
        QCOMPARE(Entries(out), withEdited);
        // Still in the record: named again, never removed.
        run = RunProgram(smaller, dir->path());
        QCOMPARE(run.err, warning);
        QCOMPARE(ReadBytes(out + u'/' + edited), QByteArray("edited"));
    }

    // A record that cannot be read whole names no page: nothing is removed.
    void recordMissingOrDamagedRemovesNothing_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("garbage") << QByteArray("town-road\tchacara-a-venda-Ibiuna-a1-a3.php\t00\n");
        QTest::newRow("cut short") << QByteArray("cut");
    }

    void recordMissingOrDamagedRemovesNothing()
    {
        QFETCH(QByteArray, record);
        const QStringList road{u"generate"_s, u"town-road"_s, u"-C"_s, out};
        QCOMPARE(RunProgram(road, dir->path()).status, 0);
        const QString recordPath = out + u"/.landing-pages-record"_s;
        if (record == "cut") {
            QByteArray whole = ReadBytes(recordPath);
            QVERIFY(WriteBytes(recordPath, whole.left(whole.size() / 2)));
        } else if (record.isEmpty()) {
            QVERIFY(QFile::remove(recordPath));
        } else {
            QVERIFY(WriteBytes(recordPath, "landing-pages record 1\n" + record));
        }
        const QStringList before = EntriesButRecord(out);
        const Run run = RunProgram(road + QStringList{u"--places"_s, u"19"_s, u"--prune"_s}, dir->path());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(EntriesButRecord(out), before);
    }

    // The pages are the job, the list of names a report: a reader that stops
    // early must not cut the batch short, while a list that cannot be
    // written for another reason is an error worth a word.
    void standardOutputClosedOrFull()
    {
        const Run closed =
            RunShell(u"\"$P\" generate town-road -C '%1' | true; echo \"${PIPESTATUS[0]}\""_s.arg(out), dir->path());
        QCOMPARE(closed.out, QByteArray("0\n"));
        QCOMPARE(EntriesButRecord(out).size(), 1408);

        const Run full = RunShell(u"\"$P\" generate keywords -C '%1' > /dev/full"_s.arg(out), dir->path());
        QCOMPARE(full.status, 1);
        QCOMPARE(full.err,
                 QByteArray("landing-pages: the work is done, but the list of files could not be written to "
                            "standard output: No space left on device\n"));
        QCOMPARE(EntriesButRecord(out).size(), 1408 + 380);
    }

    // Texts that go into pages must be UTF-8; paths keep their bytes.
    void bytesThatAreNotUtf8()
    {
        for (const QString &arguments : {u"page $'caf\\xe9' k n"_s, u"page t $'\\xff' n"_s, u"page t k $'caf\\xe9'"_s,
                                         u"page t k n --credit-url $'https://\\xe9.example'"_s}) {
            const Run run = RunShell(u"\"$P\" %1 -C '%2'"_s.arg(arguments, out), dir->path());
            QCOMPARE(run.status, 2);
            QVERIFY2(run.err.contains("not valid UTF-8"), run.err.constData());
        }
        QVERIFY(Entries(out).isEmpty());

        const Run run = RunShell(u"cd '%1' && mkdir $'caf\\xe9' && \"$P\" page t k n -C $'caf\\xe9' >/dev/null"
                                 " && test -f $'caf\\xe9/n.php'"_s.arg(out),
                                 dir->path());
        QCOMPARE(run.status, 0);
    }

    // A command-line failure names the file and the system's reason.
    void messageUnderFileSizeLimit()
    {
        const Run run = RunShell(u"ulimit -f 1; \"$P\" page t k n -C '%1'"_s.arg(out), dir->path());
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err, u"landing-pages: cannot write \"%1/n.php\": File too large\n"_s.arg(out).toUtf8());
        QVERIFY(Entries(out).isEmpty());
    }

    // The program speaks the user's language: Brazilian Portuguese under
    // pt_BR, English otherwise; names of commands, options and settings stay.
    void language_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("firstLine");
        const QStringList help{u"--help"_s};
        const QStringList unknown{u"pgae"_s};
        const QStringList badSetting{u"sitemap"_s, u"--base-url"_s, u"ftp://x/"_s};
        QTest::newRow("help, pt_BR") << u"pt_BR.UTF-8"_s << help
                                     << QByteArray("Uso: landing-pages [OPÇÕES] [COMANDO [ARGUMENTOS]]");
        QTest::newRow("help, C") << u"C"_s << help
                                 << QByteArray("Usage: landing-pages [OPTIONS] [COMMAND [ARGUMENTS]]");
        QTest::newRow("unknown command, pt_BR")
            << u"pt_BR.UTF-8"_s << unknown << QByteArray("landing-pages: comando desconhecido \"pgae\"");
        QTest::newRow("unknown command, C")
            << u"C"_s << unknown << QByteArray("landing-pages: unknown command \"pgae\"");
        QTest::newRow("bad setting, pt_BR")
            << u"pt_BR.UTF-8"_s << badSetting
            << QByteArray("landing-pages: SiteBaseUrl inválido \"ftp://x/\" (linha de comando --base-url): precisa ser "
                          "um endereço http ou https completo terminado em \"/\", como https://www.example.com/");
        QTest::newRow("bad setting, C")
            << u"C"_s << badSetting
            << QByteArray("landing-pages: Invalid SiteBaseUrl \"ftp://x/\" (command line --base-url): it must be an "
                          "absolute http or https address ending in \"/\", such as https://www.example.com/");
    }

    void language()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, firstLine);
        const Run run = RunProgram(arguments, dir->path(), language);
        QCOMPARE((run.status == 0 ? run.out : run.err).split('\n').value(0), firstLine);
    }

private:
    std::unique_ptr<QTemporaryDir> dir;
    QString out;
};

QTEST_GUILESS_MAIN(CliTest)
#include "test_cli.moc"
