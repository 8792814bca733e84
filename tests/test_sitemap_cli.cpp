/*
 * Runs the program's sitemap command against small made-up sites and checks what it leaves: the
 * exit status, standard output, standard error and the files on disk. A test builds a page tree in
 * its own temporary folder, runs the command there through Sitemap, and compares the results,
 * mostly byte for byte. Since no test shares a folder with another, they can run in any order.
 * Within a test the order matters, as later runs are judged against the file an earlier run or the
 * test itself put there. Slots ending in _data supply the rows for the test of the same name.
 */
#include "testsupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// What a sitemap run given --site-root says last when there is no settings file.
const QByteArray BaseUrlNote =
    "landing-pages: note: SiteBaseUrl is the built-in example \"https://www.example.com/\", as there is no"
    " settings file yet; set it with: landing-pages config SiteBaseUrl URL\n";

} // namespace

// Qt Test runs the private slots as tests, one call per data row where there is a _data slot.
// Sitemap and Touch are not slots, so they are not run as tests.
class TestSitemapCli : public QObject
{
    Q_OBJECT

private:
    // The sitemap command run in dir, with the settings file looked for under dir/config.
    static ProgramRun Sitemap(const QTemporaryDir &dir, const QStringList &arguments)
    {
        // The command name goes first, then the test's own arguments. The run's folder is dir, so
        // relative values such as "site" and "out" resolve inside it. No test creates dir/config,
        // so a run has no settings file unless it is given --config.
        return RunProgram(QStringList{u"sitemap"_s} + arguments, dir.filePath(u"config"_s), QString(), dir.path());
    }

    // Makes an empty page file; its folder must exist already. A failed check marks the test as
    // failed but returns only from this helper, so the caller carries on.
    static void Touch(const QString &path)
    {
        // Opening with WriteOnly creates the file, or empties one that is there, and the
        // destructor closes it. No content is needed, since these tests look only at names and
        // times.
        QFile file(path);
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    }

private Q_SLOTS:
    // Covers a plain text run with two of the five page folders present: order, escaping, line
    // ends, the -C folder and the warnings.
    void writesTheSitemapAndWarnsOfMissingFolders()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QDir root(dir.path());
        QVERIFY(root.mkpath(u"site/chacaras"_s));
        QVERIFY(root.mkpath(u"site/sitios"_s));
        QVERIFY(root.mkpath(u"out"_s));
        Touch(dir.filePath(u"site/chacaras/b.php"_s));
        // Created after b.php yet expected before it, which shows that the listing is sorted and
        // not in order of creation: "A" (0x41) comes before "b" (0x62). The space and the "&" in
        // the next name also test the escaping.
        Touch(dir.filePath(u"site/chacaras/A b.php"_s));
        Touch(dir.filePath(u"site/sitios/x&y.php"_s));

        // A relative SiteRoot is taken against the current folder, not -C.
        const ProgramRun run =
            Sitemap(dir, {u"--site-root"_s, u"site"_s, u"--base-url"_s, u"https://example.org/"_s, u"-C"_s, u"out"_s});
        // Three of the page folders are missing, and that alone does not fail the run.
        QCOMPARE(run.status, 0);
        // Standard output shows the names as they are on disk; only the sitemap holds the escaped
        // forms, "%20" for the space and "&amp;" for the ampersand.
        QCOMPARE(run.out, QByteArray("chacaras/A b.php\nchacaras/b.php\nsitios/x&y.php\n"));
        // Without trimmed(), the final line break would give split an extra empty element and the
        // count would be 4. Exactly three lines also means that BaseUrlNote is absent, as
        // --base-url was given.
        const QByteArrayList warnings = run.err.trimmed().split('\n');
        QCOMPARE(warnings.size(), 3);
        for (const char *folder : {"site/casas-de-campo", "site/imoveis", "site/imobiliaria"}) {
            const bool named = std::any_of(warnings.begin(), warnings.end(),
                                           [&](const QByteArray &line) { return line.contains(folder); });
            QVERIFY2(named, folder);
        }

        QFile written(dir.filePath(u"out/sitemap.txt"_s));
        // Opened without QIODevice::Text, which would turn CR LF into LF and hide the line ends
        // compared below.
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(),
                 QByteArray("<url>\r\n"
                            "   <loc>https://example.org/chacaras/A%20b.php</loc>\r\n"
                            "</url>\r\n"
                            "<url>\r\n"
                            "   <loc>https://example.org/chacaras/b.php</loc>\r\n"
                            "</url>\r\n"
                            "<url>\r\n"
                            "   <loc>https://example.org/sitios/x&amp;y.php</loc>\r\n"
                            "</url>\r\n"));
    }

    // The format is both the value of --format and the extension of the file expected, so one test
    // body serves both rows.
    void dryRun_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("txt") << u"txt"_s;
        QTest::newRow("xml") << u"xml"_s;
    }

    // One line for the file, whatever the pages; nothing written.
    void dryRun()
    {
        QFETCH(QString, format);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath(u"site/chacaras"_s));
        Touch(dir.filePath(u"site/chacaras/a.php"_s));
        const QString name = u"sitemap."_s + format;
        const QStringList arguments{u"--site-root"_s, u"site"_s, u"--format"_s, format};
        const QStringList dry = arguments + QStringList{u"--dry-run"_s};

        // The dry run is asked three times as the folder changes: "new" with no sitemap there,
        // "unchanged" right after a real run, and "changed" once a second page has been added.
        ProgramRun run = Sitemap(dir, dry);
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, "new\t" + name.toUtf8() + '\n');
        QVERIFY(!QFile::exists(dir.filePath(name)));
        QCOMPARE(Sitemap(dir, arguments).status, 0);
        // Kept to prove that the later dry runs, above all the one reporting "changed", leave the
        // file's bytes alone.
        const QByteArray written = ReadBytes(dir.filePath(name));
        QCOMPARE(Sitemap(dir, dry).out, "unchanged\t" + name.toUtf8() + '\n');
        Touch(dir.filePath(u"site/chacaras/b.php"_s));
        run = Sitemap(dir, dry);
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, "changed\t" + name.toUtf8() + '\n');
        QCOMPARE(ReadBytes(dir.filePath(name)), written);
        // The whole folder is compared, so a leftover temporary file or a config folder made by
        // the run would fail here too.
        QCOMPARE(Entries(dir.path()), (QStringList{u"site"_s, name}));
    }

    // The operator's own sitemap-1.xml is neither taken for sitemap.xml nor
    // named by a dry run; a page whose address is too long is warned of on
    // standard error, and the run still succeeds.
    void foreignPartAndLongAddress_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("txt") << u"txt"_s;
        QTest::newRow("xml") << u"xml"_s;
    }

    // Checks a dry run and then a real run with one page on either side of the length limit. The
    // short page's address has 1,815 + 9 + 5 = 1,829 characters and passes; the long one has 2,068
    // and is over 2,048.
    void foreignPartAndLongAddress()
    {
        QFETCH(QString, format);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath(u"site/chacaras"_s));
        QVERIFY(QDir(dir.path()).mkpath(u"out"_s));
        Touch(dir.filePath(u"site/chacaras/a.php"_s));
        // The file name is 244 bytes, under the 255 that common Linux file systems allow, so most
        // of the address's length has to come from the base URL.
        Touch(dir.filePath(u"site/chacaras/%1.php"_s.arg(QString(240, u'n'))));
        QVERIFY(WriteBytes(dir.filePath(u"out/sitemap-1.xml"_s), "my blog sitemap\n"));
        const QString name = u"sitemap."_s + format;
        // 1,815 characters, then 9 for "chacaras/" and 244 for the long page.
        const QString base = u"https://e.org/"_s + QString(1800, u'b') + u'/';
        const QStringList arguments{u"--site-root"_s, u"site"_s, u"--format"_s, format, u"-C"_s, u"out"_s};
        const QStringList withBase = arguments + QStringList{u"--base-url"_s, base};
        // The full warning line, whose ending depends on the format: XML drops the long page, text
        // keeps it.
        const QByteArray warning = "landing-pages: warning: the address of \"chacaras/" + QByteArray(240, 'n')
            + ".php\" has 2068 characters, more than the 2048 a sitemap takes; "
            + (format == u"xml" ? "it is left out of sitemap.xml\n" : "sitemap.txt lists it all the same\n");

        ProgramRun run = Sitemap(dir, withBase + QStringList{u"--dry-run"_s});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, "new\t" + name.toUtf8() + '\n');
        QVERIFY2(run.err.contains(warning), run.err.constData());
        run = Sitemap(dir, withBase);
        QCOMPARE(run.status, 0);
        QVERIFY2(run.err.contains(warning), run.err.constData());
        // One warning for the one long page: the short page gets none, and the long one is not
        // reported twice.
        QCOMPARE(run.err.count("the address of"), 1);
        QCOMPARE(ReadBytes(dir.filePath(u"out/sitemap-1.xml"_s)), QByteArray("my blog sitemap\n"));
        QCOMPARE(Entries(dir.filePath(u"out"_s)), (QStringList{u"sitemap-1.xml"_s, name}));
        // Matches the two endings of the warning: XML holds only the short page, text holds both.
        QCOMPARE(ReadBytes(dir.filePath(u"out/"_s + name)).count("<loc>"), format == u"xml" ? 1 : 2);
    }

    // A hand-written sitemap.xml that lists other sites' parts, with the
    // operator's own sitemap-1.xml and sitemap-2.xml beside it: the program
    // wrote neither, so neither is removed nor named for removal, and the
    // run succeeds; sitemap.xml itself is the program's to write.
    void handWrittenIndexKeepsTheOperatorsParts()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath(u"site/chacaras"_s));
        Touch(dir.filePath(u"site/chacaras/a.php"_s));
        const QByteArray index = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<sitemapindex xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n"
                                 "  <sitemap><loc>https://blog.example.org/sitemap-1.xml</loc></sitemap>\n"
                                 "  <sitemap><loc>https://www.example.com.br/loja/sitemap-2.xml</loc></sitemap>\n"
                                 "</sitemapindex>\n";
        const QByteArray first = "<urlset><url><loc>https://blog.example.org/post</loc></url></urlset>\n";
        const QByteArray second = "<urlset><url><loc>https://www.example.com.br/loja/item</loc></url></urlset>\n";
        QVERIFY(WriteBytes(dir.filePath(u"sitemap.xml"_s), index));
        QVERIFY(WriteBytes(dir.filePath(u"sitemap-1.xml"_s), first));
        QVERIFY(WriteBytes(dir.filePath(u"sitemap-2.xml"_s), second));
        const QStringList arguments{u"--site-root"_s, u"site"_s, u"--format"_s, u"xml"_s};

        ProgramRun run = Sitemap(dir, arguments + QStringList{u"--dry-run"_s});
        QCOMPARE(run.status, 0);
        // "changed" and not "new", since a sitemap.xml is already there with other bytes. A line
        // about sitemap-1.xml or sitemap-2.xml would break this exact comparison.
        QCOMPARE(run.out, QByteArray("changed\tsitemap.xml\n"));
        run = Sitemap(dir, arguments);
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QByteArray("chacaras/a.php\n"));
        // Standard error need not be empty, as four page folders are missing; it only must not
        // mention a numbered part.
        QVERIFY2(!run.err.contains("sitemap-"), run.err.constData());
        QCOMPARE(ReadBytes(dir.filePath(u"sitemap-1.xml"_s)), first);
        QCOMPARE(ReadBytes(dir.filePath(u"sitemap-2.xml"_s)), second);
        // The index's root element is "<sitemapindex", so finding "<urlset" shows that the file
        // was replaced.
        QVERIFY(ReadBytes(dir.filePath(u"sitemap.xml"_s)).contains("<urlset"));
        QCOMPARE(Entries(dir.path()),
                 (QStringList{u"site"_s, u"sitemap-1.xml"_s, u"sitemap-2.xml"_s, u"sitemap.xml"_s}));
    }

    // Each row's arguments are added after a valid --site-root, so the row's own argument is the
    // only mistake in the run. The status is 2 in every row.
    void failures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("error");
        QTest::newRow("missing output folder") << QStringList{u"-C"_s, u"no-such-folder"_s} << 2
                                               << QByteArray("landing-pages: no such folder: no-such-folder");
        QTest::newRow("bad base url") << QStringList{u"--base-url"_s, u"ftp://example.org/"_s} << 2
                                      << QByteArray("Invalid SiteBaseUrl");
        QTest::newRow("argument") << QStringList{u"extra"_s} << 2 << QByteArray("sitemap takes no arguments");
        QTest::newRow("format") << QStringList{u"--format"_s, u"html"_s} << 2
                                << QByteArray("landing-pages: --format takes txt or xml");
        // No --format is given here: text is the default, so --lastmod alone is refused.
        QTest::newRow("lastmod in txt") << QStringList{u"--lastmod"_s} << 2
                                        << QByteArray("landing-pages: --lastmod needs --format xml");
    }

    void failures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QByteArray, error);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath(u"site/chacaras"_s));
        const ProgramRun run = Sitemap(dir, QStringList{u"--site-root"_s, u"site"_s} + arguments);
        QCOMPARE(run.status, status);
        // Looks for the message anywhere in standard error, so other notes around it do not
        // matter.
        QVERIFY2(run.err.contains(error), run.err.constData());
        QVERIFY(!QFile::exists(dir.filePath(u"sitemap.txt"_s)));
    }

    // Follows one page with a space and an accent in its name through to the XML, with a known
    // modification time.
    void xmlWithLastmod()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath(u"site/imoveis"_s));
        const QString page = dir.filePath(u"site/imoveis/casa é.php"_s);
        Touch(page);
        QFile file(page);
        // setFileTime needs an open file. The time is set after Touch, since creating the file
        // gives it the current time.
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Given in UTC, so the expected "2026-12-14T06:10:00+00:00" does not depend on the time
        // zone of the machine running the test.
        QVERIFY(
            file.setFileTime(QDateTime(QDate(2026, 12, 14), QTime(6, 10), Qt::UTC), QFileDevice::FileModificationTime));
        file.close();

        const ProgramRun run = Sitemap(dir,
                                       {u"--site-root"_s, u"site"_s, u"--base-url"_s, u"https://www.exämple.com/dé/"_s,
                                        u"--format"_s, u"xml"_s, u"--lastmod"_s});
        QCOMPARE(run.status, 0);
        // The name appears as its UTF-8 bytes; in the address below the same "é" becomes "%C3%A9".
        QCOMPARE(run.out, QByteArray("imoveis/casa \xC3\xA9.php\n"));
        QVERIFY(!QFile::exists(dir.filePath(u"sitemap.txt"_s)));
        QFile written(dir.filePath(u"sitemap.xml"_s));
        QVERIFY(written.open(QIODevice::ReadOnly));
        // Host and path are encoded differently: "exämple" in the host turns into its ASCII form
        // "xn--exmple-cua", while "dé" in the path is percent-encoded. The XML file uses LF line
        // ends, unlike the CR LF of the text format.
        QCOMPARE(written.readAll(),
                 QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n"
                            "  <url><loc>https://www.xn--exmple-cua.com/d%C3%A9/imoveis/casa%20%C3%A9.php</loc>"
                            "<lastmod>2026-12-14T06:10:00+00:00</lastmod></url>\n"
                            "</urlset>\n"));
    }

    void siteRootTypoKeepsTheSitemap_data()
    {
        QTest::addColumn<QString>("siteRoot");
        QTest::addColumn<QByteArray>("problem");
        // The two rows differ in the system's error text: nothing at that path, or something there
        // that is no folder.
        QTest::newRow("missing") << u"sitee"_s << QByteArray("No such file or directory");
        QTest::newRow("file") << u"site/chacaras/a.php"_s << QByteArray("Not a directory");
    }

    // A typo, from the command line or the settings file, is told with where
    // it came from; the sitemap of the good root stays.
    void siteRootTypoKeepsTheSitemap()
    {
        QFETCH(QString, siteRoot);
        QFETCH(QByteArray, problem);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath(u"site/chacaras"_s));
        Touch(dir.filePath(u"site/chacaras/a.php"_s));
        // A good run comes first, so there is a real sitemap for the bad runs to leave alone.
        QVERIFY(Sitemap(dir, {u"--site-root"_s, u"site"_s}).status == 0);
        const QByteArray old = ReadBytes(dir.filePath(u"sitemap.txt"_s));
        QVERIFY(old.contains("chacaras/a.php"));

        const ProgramRun typed = Sitemap(dir, {u"--site-root"_s, siteRoot});
        QCOMPARE(typed.status, 2);
        QCOMPARE(typed.out, QByteArray());
        // Compared whole, so the message must name the value, its source and the reason, and
        // BaseUrlNote must follow it with nothing else around.
        QCOMPARE(typed.err,
                 "landing-pages: Invalid SiteRoot \"" + siteRoot.toUtf8()
                     + "\" (command line --site-root): it must name an existing folder: " + problem + "\n"
                     + BaseUrlNote);
        QCOMPARE(ReadBytes(dir.filePath(u"sitemap.txt"_s)), old);

        const QString config = dir.filePath(u"typo.ini"_s);
        QVERIFY(WriteBytes(config, "[General]\nSiteRoot=" + siteRoot.toUtf8() + "\n"));
        // Without --site-root, the bad value can only come from the settings file. The check below
        // pins the start of the message and the file's path, but not the words between them.
        const ProgramRun configured = Sitemap(dir, {u"--config"_s, config});
        QCOMPARE(configured.status, 2);
        QVERIFY2(configured.err.startsWith("landing-pages: Invalid SiteRoot \"" + siteRoot.toUtf8() + "\" (")
                     && configured.err.contains(config.toUtf8()),
                 configured.err.constData());
        QCOMPARE(ReadBytes(dir.filePath(u"sitemap.txt"_s)), old);
        QCOMPARE(Entries(dir.path()), (QStringList{u"site"_s, u"sitemap.txt"_s, u"typo.ini"_s}));
    }

    // Both formats, with and without an earlier sitemap, since the message and the files expected
    // differ between the two cases.
    void noFolderReadKeepsTheSitemap_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("old"); // a sitemap from before is there
        QTest::newRow("txt") << u"txt"_s << true;
        QTest::newRow("xml") << u"xml"_s << true;
        QTest::newRow("txt, none before") << u"txt"_s << false;
        QTest::newRow("xml, none before") << u"xml"_s << false;
    }

    // A root whose five page folders are all missing is more likely a wrong
    // root than an empty site: the old file stays unless --allow-empty, and
    // where there was none, none is made.
    void noFolderReadKeepsTheSitemap()
    {
        QFETCH(QString, format);
        QFETCH(bool, old);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Only the root itself is made: it is a valid SiteRoot, so the run gets past that check
        // and fails for lack of page folders.
        QVERIFY(QDir(dir.path()).mkpath(u"site"_s));
        const QString fileName = dir.filePath(u"sitemap."_s + format);
        if (old)
            QVERIFY(WriteBytes(fileName, "old"));
        const QStringList arguments{u"--site-root"_s, u"site"_s, u"--format"_s, format};

        const ProgramRun kept = Sitemap(dir, arguments);
        // Status 1, where a bad argument or a bad SiteRoot gives 2 in the tests above.
        QCOMPARE(kept.status, 1);
        // With an old file the message names it by its full path and says it was left; with none
        // it says that nothing was written.
        const QByteArray told = old
            ? "; \"" + fileName.toUtf8() + "\" was left as it was (--allow-empty writes an empty sitemap)\n"
            : QByteArray(", so no sitemap was written (--allow-empty writes an empty one)\n");
        // Only the end is compared, because the five folder warnings counted below come before it.
        QVERIFY2(kept.err.endsWith("landing-pages: none of the page folders under SiteRoot \"site\" could be read"
                                   + told + BaseUrlNote),
                 kept.err.constData());
        QCOMPARE(kept.err.count("landing-pages: warning: skipping folder"), 5);
        if (old)
            QCOMPARE(ReadBytes(fileName), QByteArray("old"));
        else
            QCOMPARE(Entries(dir.path()), QStringList{u"site"_s});

        const ProgramRun empty = Sitemap(dir, arguments + QStringList{u"--allow-empty"_s});
        QCOMPARE(empty.status, 0);
        // An empty text sitemap has no bytes at all, while an empty XML one is still a complete
        // document with no <url> in it. In the rows with an old file, "old" must be gone. The
        // listing below shows that the file exists, which empty bytes alone would not.
        QCOMPARE(ReadBytes(fileName),
                 format == u"txt"_s ? QByteArray("")
                                    : QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                 "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n"
                                                 "</urlset>\n"));
        QCOMPARE(Entries(dir.path()), (QStringList{u"site"_s, u"sitemap."_s + format}));
    }
};

// The guiless main creates a QCoreApplication, so no display is needed. The .moc include after it
// is required because a class with Q_OBJECT is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestSitemapCli)
#include "test_sitemap_cli.moc"
