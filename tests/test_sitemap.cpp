#include "app/tform1.h"
#include "sitemap/sitemap.h"
#include "messageboxcatcher.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Creates files and folders by byte path, so names that are not UTF-8 can be made.
void Touch(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY2(fd >= 0, path.constData());
    ::close(fd);
}

void MakeFolder(const QByteArray &path)
{
    QVERIFY2(::mkdir(path.constData(), 0755) == 0, path.constData());
}

// A site with every kind of entry the scan must tell apart, and the paths
// the scan must list, in order.
void MakeSite(const QString &siteRoot, QByteArrayList &expected)
{
    const QByteArray root = QFile::encodeName(siteRoot) + '/';
    MakeFolder(root);
    for (const char *folder : {"chacaras", "sitios", "imoveis", "imobiliaria"})
        MakeFolder(root + folder);
    const QByteArray pages = root + "chacaras/";
    for (const char *name : {"B.PHP", ".h.php", "a.php", "A.php", "a&b.php", "a<b.php", "it's.php",
                             "say\"hi\".php", "two words.php", "100%.php", "pra\xC3\xA7" "a.php", "bad\xE9.php",
                             "notes.txt", "page.php.bak", "php"})
        Touch(pages + name);
    // Folders, even named like pages, are neither listed nor entered.
    MakeFolder(pages + "x.php");
    Touch(pages + "x.php/inner.php");
    MakeFolder(pages + "sub");
    Touch(pages + "sub/deep.php");
    QCOMPARE(::symlink("x.php", (pages + "linkdir.php").constData()), 0);
    QCOMPARE(::symlink("a.php", (pages + "linkfile.php").constData()), 0);
    // imoveis comes before imobiliaria: folder order is fixed, not alphabetical.
    Touch(root + "sitios/z.php");
    Touch(root + "imobiliaria/a.php");
    Touch(root + "imoveis/a.php");
    expected = {
        "chacaras/.h.php",
        "chacaras/100%.php",
        "chacaras/a&b.php",
        "chacaras/A.php",
        "chacaras/a.php",
        "chacaras/a<b.php",
        "chacaras/B.PHP",
        "chacaras/bad\xE9.php",
        "chacaras/it's.php",
        "chacaras/linkfile.php",
        "chacaras/pra\xC3\xA7" "a.php",
        "chacaras/say\"hi\".php",
        "chacaras/two words.php",
        "sitios/z.php",
        "imoveis/a.php",
        "imobiliaria/a.php",
    };
}

QStringList Items(const QListWidget *list)
{
    QStringList items;
    for (int row = 0; row < list->count(); ++row)
        items << list->item(row)->text();
    return items;
}

QStringList Shown(const QByteArrayList &paths)
{
    QStringList shown;
    for (const QByteArray &path : paths)
        shown << QFile::decodeName(path);
    return shown;
}

QByteArray ReadAll(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

} // namespace

class TestSitemap : public QObject
{
    Q_OBJECT

private:
    QString startFolder;
    std::unique_ptr<QTemporaryDir> work;

    Settings SiteSettings(const QString &siteRoot) const
    {
        Settings settings = Settings::Defaults();
        settings.SiteRoot.value = siteRoot;
        return settings;
    }

    void Press(TForm1 &form)
    {
        auto *button = form.findChild<QPushButton *>(u"Button4"_s);
        QVERIFY(button);
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }

private Q_SLOTS:
    void init()
    {
        // The window writes sitemap.txt into the current directory.
        startFolder = QDir::currentPath();
        work = std::make_unique<QTemporaryDir>();
        QVERIFY(work->isValid());
        QVERIFY(QDir::setCurrent(work->path()));
    }

    void cleanup()
    {
        QDir::setCurrent(startFolder);
        work.reset();
    }

    void pageFolders_data()
    {
        QTest::addColumn<QString>("siteRoot");
        QTest::addColumn<QByteArray>("folder");
        QTest::newRow("default") << u"d:/ubo/zelvora/site/"_s << QByteArray("d:/ubo/zelvora/site/");
        QTest::newRow("no trailing slash") << u"/srv/site"_s << QByteArray("/srv/site/");
        QTest::newRow("relative") << u"site"_s << QByteArray("site/");
    }

    void pageFolders()
    {
        QFETCH(QString, siteRoot);
        QFETCH(QByteArray, folder);
        QByteArrayList paths;
        QByteArrayList prefixes;
        for (const PageFolder &page : PageFolders(siteRoot)) {
            paths << page.Path;
            prefixes << page.Prefix;
        }
        const QByteArrayList expected{"chacaras", "sitios", "casas-de-campo", "imoveis", "imobiliaria"};
        QCOMPARE(prefixes, expected);
        for (qsizetype i = 0; i < expected.size(); ++i)
            QCOMPARE(paths[i], folder + expected[i]);
    }

    void scanListsPagesOnlyInNameOrder()
    {
        QByteArrayList expected;
        MakeSite(u"site"_s, expected);
        QByteArrayList found;
        for (const PageFolder &folder : PageFolders(u"site"_s)) {
            const FolderScan scan = AddPhpFiles(folder.Path, folder.Prefix);
            QCOMPARE(scan.Error == 0, folder.Prefix != "casas-de-campo");
            found += scan.Found();
        }
        QCOMPARE(found, expected);
    }

    void scanOfAFolderThatIsNotThere()
    {
        Touch("file");
        for (const QByteArray &path : {QByteArray("missing"), QByteArray("file")}) {
            const FolderScan scan = AddPhpFiles(path, "chacaras");
            QVERIFY(scan.Found().isEmpty());
            QVERIFY(scan.Error != 0);
        }
    }

    void location_data()
    {
        QTest::addColumn<QByteArray>("baseUrl");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("location");
        const QByteArray base = "https://www.example.com/";
        QTest::newRow("batch name") << base << QByteArray("imoveis/Casa-de_campo.2.php")
                                    << QByteArray("https://www.example.com/imoveis/Casa-de_campo.2.php");
        QTest::newRow("sub-delims") << base << QByteArray("a/!$()*+,;=:@~.php")
                                    << QByteArray("https://www.example.com/a/!$()*+,;=:@~.php");
        QTest::newRow("xml") << base << QByteArray("a/x&y'z.php")
                             << QByteArray("https://www.example.com/a/x&amp;y&apos;z.php");
        QTest::newRow("percent-encoded")
            << base << QByteArray("a/<\" %#?\\>.php")
            << QByteArray("https://www.example.com/a/%3C%22%20%25%23%3F%5C%3E.php");
        QTest::newRow("bytes") << base << QByteArray("a/\xC3\xA7\xE9\x01\x7F.php")
                               << QByteArray("https://www.example.com/a/%C3%A7%E9%01%7F.php");
        QTest::newRow("base escaped") << QByteArray("https://h.example/a&b/") << QByteArray("c/d.php")
                                      << QByteArray("https://h.example/a&amp;b/c/d.php");
    }

    void location()
    {
        QFETCH(QByteArray, baseUrl);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, location);
        QCOMPARE(SitemapLocation(baseUrl, path), location);
    }

    void twoPressesListAndWriteTheSameSitemap()
    {
        QByteArrayList expected;
        MakeSite(u"site"_s, expected);
        TForm1 form(SiteSettings(u"site"_s));
        MessageBoxCatcher boxes;

        Press(form);
        const QByteArray first = ReadAll(u"sitemap.txt"_s);
        QCOMPARE(Items(form.ListBox2), Shown(expected));
        QCOMPARE(Items(form.ListBox1), Shown(expected));

        Press(form);
        QCOMPARE(ReadAll(u"sitemap.txt"_s), first);
        QCOMPARE(Items(form.ListBox2), Shown(expected) + Shown(expected));
        QCOMPARE(Items(form.ListBox1), Shown(expected) + Shown(expected));
        QVERIFY(boxes.texts.isEmpty());

        // Three CR LF lines per page, nothing around them.
        QVERIFY(first.startsWith("<url>\r\n   <loc>"));
        QVERIFY(first.endsWith("</loc>\r\n</url>\r\n"));
        QCOMPARE(first.count("\r\n"), 3 * expected.size());
        QCOMPARE(first.count('\n'), 3 * expected.size());

        // Pasted into a sitemap, every address reads back as the page's bytes.
        QXmlStreamReader xml("<urlset>" + first + "</urlset>");
        QByteArrayList read;
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"loc"_s)
                read << QByteArray::fromPercentEncoding(xml.readElementText().toUtf8());
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QByteArrayList addresses;
        for (const QByteArray &path : expected)
            addresses << "https://www.example.com/" + path;
        QCOMPARE(read, addresses);
    }

    void noFoldersGiveAnEmptySitemap()
    {
        QVERIFY(QDir().mkdir(u"empty-site"_s));
        QFile old(u"sitemap.txt"_s);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("<url>\r\n   <loc>https://www.example.com/old.php</loc>\r\n</url>\r\n");
        old.close();

        TForm1 form(SiteSettings(u"empty-site"_s));
        MessageBoxCatcher boxes;
        Press(form);
        QVERIFY(QFileInfo(u"sitemap.txt"_s).isFile());
        QCOMPARE(QFileInfo(u"sitemap.txt"_s).size(), 0);
        QCOMPARE(form.ListBox1->count(), 0);
        QCOMPARE(form.ListBox2->count(), 0);
        QVERIFY(boxes.texts.isEmpty());
    }

    void unwritableSitemapKeepsTheListsAndShowsOneBox()
    {
        QByteArrayList expected;
        MakeSite(u"site"_s, expected);
        QVERIFY(QDir().mkdir(u"sitemap.txt"_s));
        TForm1 form(SiteSettings(u"site"_s));
        MessageBoxCatcher boxes;

        Press(form);
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.first().startsWith(u"Cannot create file \"%1\""_s.arg(QDir::current().filePath(
                     u"sitemap.txt"_s))),
                 qPrintable(boxes.texts.first()));
        QCOMPARE(Items(form.ListBox2), Shown(expected));
        QCOMPARE(Items(form.ListBox1), Shown(expected));
        QVERIFY(QFileInfo(u"sitemap.txt"_s).isDir());
        // Nothing left behind: the temporary file goes with the failure.
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

QTEST_MAIN(TestSitemap)
#include "test_sitemap.moc"
