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

private:
    std::unique_ptr<QTemporaryDir> dir;
    QString out;
};

QTEST_GUILESS_MAIN(CliTest)
#include "test_cli.moc"
