#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestSitemapCli : public QObject
{
    Q_OBJECT

private:
    struct Run {
        int status;
        QByteArray out;
        QByteArray err;
    };

    Run Sitemap(const QTemporaryDir &dir, const QStringList &arguments)
    {
        QProcess process;
        process.setWorkingDirectory(dir.path());
        // Away from the user's own settings file.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_CONFIG_HOME"_s, dir.filePath(u"config"_s));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(LANDING_PAGES_EXE), QStringList{u"sitemap"_s} + arguments);
        if (!process.waitForFinished(60000))
            return {-1, {}, "did not finish"};
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
                process.readAllStandardError()};
    }

    static void Touch(const QString &path)
    {
        QFile file(path);
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    }

private Q_SLOTS:
    void writesTheSitemapAndWarnsOfMissingFolders()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QDir root(dir.path());
        QVERIFY(root.mkpath(u"site/chacaras"_s));
        QVERIFY(root.mkpath(u"site/sitios"_s));
        QVERIFY(root.mkpath(u"out"_s));
        Touch(dir.filePath(u"site/chacaras/b.php"_s));
        Touch(dir.filePath(u"site/chacaras/A b.php"_s));
        Touch(dir.filePath(u"site/sitios/x&y.php"_s));

        // A relative SiteRoot is taken against the current folder, not -C.
        const Run run = Sitemap(dir, {u"--site-root"_s, u"site"_s, u"--base-url"_s, u"https://example.org/"_s,
                                      u"-C"_s, u"out"_s});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QByteArray("chacaras/A b.php\nchacaras/b.php\nsitios/x&y.php\n"));
        const QByteArrayList warnings = run.err.trimmed().split('\n');
        QCOMPARE(warnings.size(), 3);
        for (const char *folder : {"site/casas-de-campo", "site/imoveis", "site/imobiliaria"}) {
            const bool named = std::any_of(warnings.begin(), warnings.end(),
                                           [&](const QByteArray &line) { return line.contains(folder); });
            QVERIFY2(named, folder);
        }

        QFile written(dir.filePath(u"out/sitemap.txt"_s));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("<url>\r\n"
                                               "   <loc>https://example.org/chacaras/A%20b.php</loc>\r\n"
                                               "</url>\r\n"
                                               "<url>\r\n"
                                               "   <loc>https://example.org/chacaras/b.php</loc>\r\n"
                                               "</url>\r\n"
                                               "<url>\r\n"
                                               "   <loc>https://example.org/sitios/x&amp;y.php</loc>\r\n"
                                               "</url>\r\n"));
    }

    void failures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("error");
        QTest::newRow("cannot write") << QStringList{u"-C"_s, u"no-such-folder"_s} << 1
                                      << QByteArray("landing-pages: cannot create \"");
        QTest::newRow("bad base url") << QStringList{u"--base-url"_s, u"ftp://example.org/"_s} << 2
                                      << QByteArray("Invalid SiteBaseUrl");
        QTest::newRow("argument") << QStringList{u"extra"_s} << 2 << QByteArray("sitemap takes no arguments");
    }

    void failures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QByteArray, error);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath(u"site/chacaras"_s));
        const Run run = Sitemap(dir, QStringList{u"--site-root"_s, u"site"_s} + arguments);
        QCOMPARE(run.status, status);
        QVERIFY2(run.err.contains(error), run.err.constData());
        QVERIFY(!QFile::exists(dir.filePath(u"sitemap.txt"_s)));
    }
};

QTEST_GUILESS_MAIN(TestSitemapCli)
#include "test_sitemap_cli.moc"
