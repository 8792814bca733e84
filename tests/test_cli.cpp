#include "pages/pagewriter.h"
#include "testsupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct Run {
    int status;
    QByteArray out;
    QByteArray err;
};

Run RunProgram(const QStringList &arguments, const QString &home)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_CONFIG_HOME"_s, home); // no settings file of the machine's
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
        const Run run = RunProgram({u"page"_s, u"Chácara a venda Ibiúna"_s, u"Ibiúna"_s,
                                    u"chacara-a-venda-Ibiuna-a1-a3"_s, u"-C"_s, out},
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
        QCOMPARE(RunProgram({u"page"_s, u"t"_s, u"k"_s, u"a"_s, u"-C"_s, out, u"--config"_s, config}, dir->path())
                     .status,
                 0);
        QVERIFY(ReadBytes(out + u"/a.php"_s).contains("href=\"https://from-file.example\""));
        QCOMPARE(RunProgram({u"page"_s, u"t"_s, u"k"_s, u"b"_s, u"-C"_s, out, u"--config"_s, config,
                             u"--credit-url"_s, u"http://cli.example"_s},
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
        QTest::newRow("too few") << QStringList{u"page"_s, u"t"_s} << QByteArray("page takes");
        QTest::newRow("bad credit url")
            << (page(u"t"_s, u"k"_s, u"n"_s) << u"--credit-url"_s << u"javascript:alert(1)"_s)
            << QByteArray("Invalid CreditSiteUrl \"javascript:alert(1)\" (command line --credit-url)");
        QTest::newRow("unknown option") << (page(u"t"_s, u"k"_s, u"n"_s) << u"--bogus"_s) << QByteArray("bogus");
        QTest::newRow("unknown command") << QStringList{u"frobnicate"_s} << QByteArray("frobnicate");
        QTest::newRow("places out of range")
            << QStringList{u"generate"_s, u"town-road"_s, u"--places"_s, u"23"_s} << QByteArray("--places");
        QTest::newRow("unknown batch") << QStringList{u"generate"_s, u"everything"_s} << QByteArray("batch");
        QTest::newRow("missing config file")
            << (page(u"t"_s, u"k"_s, u"n"_s) << u"--config"_s << u"/nonexistent.ini"_s)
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
        QTest::newRow("-C before the command")
            << QStringList{u"-C"_s, u"OUT"_s, u"generate"_s, u"keywords"_s} << 0 << QByteArray("chacara_a1.php")
            << QByteArray("chacara.php");
        QTest::newRow("-CDIR after the command")
            << QStringList{u"generate"_s, u"keywords"_s, u"-COUT"_s} << 0 << QByteArray("chacara_a1.php")
            << QByteArray("chacara.php");
        QTest::newRow("--directory=DIR and --credit-url first")
            << QStringList{u"--directory=OUT"_s, u"--credit-url"_s, u"https://c.example"_s, u"page"_s, u"t"_s,
                           u"k"_s, u"n"_s}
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
                                     << QByteArray("landing-pages: run 'landing-pages --help' for the list of commands");
        QTest::newRow("wrong arguments")
            << QStringList{u"page"_s, u"a"_s, u"b"_s} << 2
            << QByteArray("landing-pages: page takes TITLE, SQLKEY and BASENAME")
            << QByteArray("landing-pages: run 'landing-pages page --help' for usage");
        QTest::newRow("sitemap argument") << QStringList{u"sitemap"_s, u"x"_s} << 2
                                          << QByteArray("landing-pages: sitemap takes no arguments")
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

    // The pages are the job, the list of names a report: a reader that stops
    // early must not cut the batch short, while a list that cannot be
    // written for another reason is an error worth a word.
    void standardOutputClosedOrFull()
    {
        const Run closed = RunShell(u"\"$P\" generate town-road -C '%1' | true; echo \"${PIPESTATUS[0]}\""_s.arg(out),
                                    dir->path());
        QCOMPARE(closed.out, QByteArray("0\n"));
        QCOMPARE(Entries(out).size(), 1408);

        const Run full = RunShell(u"\"$P\" generate keywords -C '%1' > /dev/full"_s.arg(out), dir->path());
        QCOMPARE(full.status, 1);
        QCOMPARE(full.err, QByteArray("landing-pages: the work is done, but the list of files could not be written to "
                                      "standard output: No space left on device\n"));
        QCOMPARE(Entries(out).size(), 1408 + 380);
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

private:
    std::unique_ptr<QTemporaryDir> dir;
    QString out;
};

QTEST_GUILESS_MAIN(CliTest)
#include "test_cli.moc"
