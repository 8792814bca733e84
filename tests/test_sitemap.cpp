/*
 * Runs the sitemap writer on small sites built in a temporary folder and compares the files it
 * leaves, byte for byte or read back as XML, with what the test worked out itself. Most tests
 * follow one path: lay out page files, fill a SitemapRequest, call WriteSitemap, then check both
 * the returned SitemapOutcome and the folder. ReadSitemap and Modified supply a second reading of
 * addresses and times that does not go through the writer, and Snapshot shows whether a run
 * touched anything. Paths are relative, so the tests depend on init having made the temporary
 * folder the current one. Where dry runs are tested, the forecast comes first and the real run is
 * then held to it.
 */
#include "core/translation.h"
#include "sitefixture.h"
#include "sitemap/sitemap.h"
#include "sitemap/sitemaprecord.h"
#include "testsupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// One entry of a sitemap file: a page of a urlset, or a part of an index.
struct Entry {
    QByteArray location; // percent-decoded
    // Empty when the entry has no lastmod element.
    QString modified;
    bool operator==(const Entry &other) const = default;
};

// The root element's name and entries of sitemap file, as a search engine
// reads it; an empty root when it is not well-formed sitemap XML.
QString ReadSitemap(const QString &fileName, QList<Entry> &entries)
{
    // Entries are appended and not cleared first, so a caller that reuses its list must empty it.
    // When the result is an empty root, the list may already hold some entries; callers compare
    // the root before they look at them.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    QString root;
    while (!xml.atEnd()) {
        // The reader also reports text, comments and end tags. Only start elements matter here,
        // since the text of loc and lastmod is fetched with readElementText when its element
        // opens.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The first start element is the root. Its namespace is checked at once, so a urlset
        // without the sitemap namespace gives an empty root and fails the caller's comparison.
        if (root.isEmpty()) {
            root = xml.name().toString();
            if (xml.namespaceUri() != u"http://www.sitemaps.org/schemas/sitemap/0.9"_s)
                return {};
        } else if (xml.name() == u"url"_s || xml.name() == u"sitemap"_s) {
            // The entry is begun empty and filled by the loc and lastmod elements that follow
            // inside it. The order of those two does not matter, and one that comes before any
            // entry is ignored.
            entries.append(Entry{});
        } else if (xml.name() == u"loc"_s && !entries.isEmpty()) {
            // The XML reader has already turned "&amp;" into "&" by now, so the escapes are undone
            // in the reverse order of writing: XML first, then percent-encoding. The result is
            // bytes, as a file name need not be valid UTF-8.
            entries.last().location = QByteArray::fromPercentEncoding(xml.readElementText().toUtf8());
        } else if (xml.name() == u"lastmod"_s && !entries.isEmpty()) {
            entries.last().modified = xml.readElementText();
        }
    }
    // The XML reader accepts a document without a declaration, so the first line is read again
    // from the start of the file to require the exact one. A parse error ends the loop above as
    // the end of the document does and shows only in hasError.
    if (xml.hasError() || !file.seek(0) || !file.readLine().startsWith(R"(<?xml version="1.0" encoding="UTF-8"?>)"))
        return {};
    return root;
}

// "prefix/name" of each page a scan found, as the window lists them.
QByteArrayList Paths(const FolderScan &scan)
{
    // Keeps the order of the scan, which the order tests rely on.
    QByteArrayList paths;
    for (qsizetype i = 0; i < scan.Names.size(); ++i)
        paths << scan.Path(i);
    return paths;
}

// A file's modification time as a sitemap gives it, formatted by Qt.
QString Modified(const QByteArray &path)
{
    // stat follows a symbolic link, so a linked page gets the time of its target. A missing file
    // gives a text that is no date, which makes the comparison fail with a readable value.
    struct stat info {};
    if (::stat(path.constData(), &info) != 0)
        return u"<no such file>"_s;
    // Qt writes UTC as a final "Z" while the sitemap spells out the offset: 4102444799 becomes
    // "2099-12-31T23:59:59Z" and then "2099-12-31T23:59:59+00:00".
    return QDateTime::fromSecsSinceEpoch(info.st_mtime, Qt::UTC).toString(Qt::ISODate).replace(u"Z"_s, u"+00:00"_s);
}

// Sets access and modification time to a whole second. The no-follow flag changes a link itself
// and leaves its target alone, which lets a test give the two different times. A failed check
// marks the test as failed but returns only from this helper, so the caller goes on.
void SetModified(const QByteArray &path, qint64 seconds)
{
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, path.constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// Each entry of a folder by name: its bytes (a folder's are empty), inode,
// modification time and mode, to show that a run changed nothing.
QMap<QString, QString> Snapshot(const QString &folder)
{
    // Keyed by name, so two snapshots compare equal whatever order the folder was listed in, and
    // one entry can be compared by itself.
    QMap<QString, QString> entries;
    // The System filter is needed for entries such as FIFOs and broken links, which Qt leaves out
    // otherwise. Hidden brings in names that begin with a dot.
    for (const QString &name :
         QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString path = folder + u'/' + name;
        // lstat describes a link itself, so a link put in place of a file shows as a change even
        // when the target has the same bytes.
        struct stat info {};
        ::lstat(QFile::encodeName(path).constData(), &info);
        // The inode reveals a file replaced by an identical new one, which the bytes alone would
        // hide. Only regular files are read: opening a FIFO with no writer would block the test.
        // Base64 keeps arbitrary bytes intact inside a QString.
        entries[name] = u"%1 %2.%3 %4 "_s.arg(info.st_ino)
                            .arg(info.st_mtim.tv_sec)
                            .arg(info.st_mtim.tv_nsec)
                            .arg(info.st_mode, 0, 8)
            + QString::fromLatin1(S_ISREG(info.st_mode) ? ReadAll(path).toBase64() : QByteArray());
    }
    return entries;
}

// What a sitemap that needs the name of a file it did not write says.
QString Refusal(const QString &path)
{
    // The path has to be spelled as the message spells it; callers pass an absolute one although
    // the request names the folder "out" relatively.
    return u"The sitemap needs \"%1\" for a part, and that file is not one this program wrote, or it was changed"
           " since: it is left alone and nothing was written (move it away to let the sitemap take its name)"_s.arg(
               path);
}

// An XML sitemap of site into out, split past three pages, so that a few
// pages make parts.
SitemapRequest SmallXmlRequest()
{
    // With 3 pages a part, 2 pages make one urlset, 4 or 5 make two parts and 8 make three. The
    // byte limit keeps its default, which such small files do not reach.
    SitemapRequest request;
    request.SiteRoot = u"site"_s;
    request.BaseUrl = u"https://www.example.com/"_s;
    request.Directory = u"out"_s;
    request.Format = SitemapFormat::Xml;
    request.Limits.Urls = 3;
    return request;
}

} // namespace

// Qt Test runs each private slot as a test, once for each row of the slot with the same name and
// "_data". init and cleanup run around every row, so rows share no files and can run alone or in
// any order.
class TestSitemap : public QObject
{
    Q_OBJECT

private:
    // The folder to go back to after a row, taken again by each init.
    QString startFolder;
    // Deletes the folder and all it holds when reset, so a test does not have to tidy up after
    // itself.
    std::unique_ptr<QTemporaryDir> work;

private Q_SLOTS:
    // The messages as the program shows them: English plural forms come
    // from a translation too.
    void initTestCase() { InstallTranslations(*QCoreApplication::instance()); }

    void init()
    {
        // The window writes sitemap.txt into the current directory.
        startFolder = QDir::currentPath();
        // A new folder for each row. Checks such as "no sitemap-1.xml exists" would mean nothing
        // if files of an earlier row could still be there.
        work = std::make_unique<QTemporaryDir>();
        QVERIFY(work->isValid());
        QVERIFY(QDir::setCurrent(work->path()));
    }

    void cleanup()
    {
        // The process must leave the folder before it is deleted. Otherwise it would stand in a
        // directory that no longer exists, and the next init would read its starting folder from
        // there.
        QDir::setCurrent(startFolder);
        work.reset();
    }

    void pageFolders_data()
    {
        // The folder column is the site root as bytes with exactly one slash at its end:
        // "/srv/site" gains one, "d:/ubo/zelvora/site/" keeps its own.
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
        // The order is part of what is tested, since pages appear in the sitemap folder by folder
        // in this order.
        const QByteArrayList expected{"chacaras", "sitios", "casas-de-campo", "imoveis", "imobiliaria"};
        // Comes before the loop so that a wrong number of folders ends the test here and does not
        // index past the end of paths, which has one item for each prefix.
        QCOMPARE(prefixes, expected);
        for (qsizetype i = 0; i < expected.size(); ++i)
            QCOMPARE(paths[i], folder + expected[i]);
    }

    void scanListsPagesOnlyInNameOrder()
    {
        // Filled by MakeSite with the pages a scan should find, as "prefix/name" in sitemap order.
        QByteArrayList expected;
        MakeSite(u"site"_s, expected);
        QByteArrayList found;
        for (const PageFolder &folder : PageFolders(u"site"_s)) {
            const FolderScan scan = AddPhpFiles(folder.Path, folder.Prefix);
            // One folder of the site is expected to fail its scan, and the others must still be
            // listed. Comparing two booleans checks both directions: an error where none belongs,
            // and a missing error here.
            QCOMPARE(scan.Error == 0, folder.Prefix != "casas-de-campo");
            found += Paths(scan);
        }
        QCOMPARE(found, expected);
    }

    // Names that share a long beginning and differ, in letters or case only,
    // far past it.
    void scanOrderPastASharedBeginning()
    {
        MakeFolder("pages");
        // Letters are compared without regard to case first: "AAAAAAAAAAc" comes last because c
        // follows b, though by bytes its capitals would put it before the lower-case names. Case
        // only breaks a tie, with "B" before "b". Punctuation goes by its code, "-" (0x2D) before
        // "." (0x2E), which puts "aaaaaaaaaa-.php" ahead of "aaaaaaaaaa.php".
        const QByteArrayList expected{"p/page-.php",
                                      "p/page-aaaaaaaaaa-.php",
                                      "p/page-aaaaaaaaaa.php",
                                      "p/page-aaaaaaaaaaB.php",
                                      "p/page-aaaaaaaaaab.php",
                                      "p/page-AAAAAAAAAAc.php"};
        // Files are created in reverse, so a scan that returned them in the order of creation
        // would not pass by luck. mid(2) drops the "p/", which is the prefix and no part of the
        // file name.
        for (qsizetype i = expected.size() - 1; i >= 0; --i)
            Touch("pages/" + expected[i].mid(2));
        const FolderScan scan = AddPhpFiles("pages", "p");
        QCOMPARE(scan.Error, 0);
        QCOMPARE(Paths(scan), expected);
    }

    void scanOfAFolderThatIsNotThere()
    {
        Touch("file");
        // A path that does not exist and a path that is a plain file must both give an error and
        // no names, so a caller can tell them from an empty folder.
        for (const QByteArray &path : {QByteArray("missing"), QByteArray("file")}) {
            const FolderScan scan = AddPhpFiles(path, "chacaras");
            QVERIFY(Paths(scan).isEmpty());
            QVERIFY(scan.Error != 0);
        }
    }

    void location_data()
    {
        // The expected location is written as it stands in the file, with both kinds of escape
        // still in place.
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<QByteArray>("name"); // of a page in imoveis/
        QTest::addColumn<QByteArray>("location");
        const QString base = u"https://www.example.com/"_s;
        QTest::newRow("batch name") << base << QByteArray("Casa-de_campo.2.php")
                                    << QByteArray("https://www.example.com/imoveis/Casa-de_campo.2.php");
        // These characters may stand in the path of an address as they are, so none of them is
        // encoded.
        QTest::newRow("sub-delims") << base << QByteArray("!$()*+,;=:@~.php")
                                    << QByteArray("https://www.example.com/imoveis/!$()*+,;=:@~.php");
        // "&" and "'" may also stand in an address but need escaping in XML, so they become
        // entities and are not percent-encoded.
        QTest::newRow("xml") << base << QByteArray("x&y'z.php")
                             << QByteArray("https://www.example.com/imoveis/x&amp;y&apos;z.php");
        // The percent sign is encoded too, as %25, so that a name holding "%20" is not taken for
        // one with a space. "<", ">" and the double quote end up percent-encoded, which leaves
        // nothing of them for XML to escape.
        QTest::newRow("percent-encoded") << base << QByteArray("<\" %#?\\>.php")
                                         << QByteArray("https://www.example.com/imoveis/%3C%22%20%25%23%3F%5C%3E.php");
        // Encoding goes byte by byte and does not need valid UTF-8: C3 A7 is a two-byte letter,
        // while E9 alone is not a valid sequence. The control bytes 01 and 7F are encoded as well.
        QTest::newRow("bytes") << base << QByteArray("\xC3\xA7\xE9\x01\x7F.php")
                               << QByteArray("https://www.example.com/imoveis/%C3%A7%E9%01%7F.php");
        QTest::newRow("base escaped") << u"https://h.example/a&b/"_s << QByteArray("d.php")
                                      << QByteArray("https://h.example/a&amp;b/imoveis/d.php");
    }

    // A page's address in both formats: the base address encoded, then the
    // folder and the page's name, each byte an address does not take
    // percent-encoded, then "&" and "'" escaped for XML.
    void location()
    {
        QFETCH(QString, baseUrl);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, location);
        // Only one of the five page folders is made, so the run must also succeed when the other
        // four are missing.
        MakeFolder("site");
        MakeFolder("site/imoveis");
        Touch("site/imoveis/" + name);
        // Format and Directory keep their defaults here, which give the text format and the
        // current folder.
        SitemapRequest request;
        request.SiteRoot = u"site"_s;
        request.BaseUrl = baseUrl;
        QVERIFY(!WriteSitemap(request, {}).Failure);
        // The whole file is compared, so nothing may stand before or after the single entry. The
        // text format ends its lines with CR LF, while the XML below uses LF alone.
        QCOMPARE(ReadAll(u"sitemap.txt"_s), "<url>\r\n   <loc>" + location + "</loc>\r\n</url>\r\n");
        request.Format = SitemapFormat::Xml;
        QVERIFY(!WriteSitemap(request, {}).Failure);
        QVERIFY(ReadAll(u"sitemap.xml"_s).contains("\n  <url><loc>" + location + "</loc></url>\n"));
    }

    void encodedBaseUrl_data()
    {
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<QByteArray>("encoded");
        // The host turns into its ASCII (punycode) form, while the path is percent-encoded as
        // UTF-8, where é is the two bytes C3 A9.
        QTest::newRow("idna and utf-8 path")
            << u"https://www.exämple.com/dé/"_s << QByteArray("https://www.xn--exmple-cua.com/d%C3%A9/");
        QTest::newRow("port kept") << u"http://bücher.example:8080/"_s
                                   << QByteArray("http://xn--bcher-kva.example:8080/");
        // An ASCII address keeps its capitals and even the port that is the default for https: it
        // is not normalised.
        QTest::newRow("plain ascii as typed")
            << u"https://WWW.Example.com:443/a/b~c/"_s << QByteArray("https://WWW.Example.com:443/a/b~c/");
        // A valid escape such as %20 is kept and not encoded twice. "%zz" is no escape, as z is
        // not a hex digit, so its percent sign becomes %25.
        QTest::newRow("brackets and escapes")
            << u"https://e.org/[x]%20y%zz/"_s << QByteArray("https://e.org/%5Bx%5D%20y%25zz/");
        // The encoded base already carries the XML escapes, so it can be put in front of each
        // location without further treatment.
        QTest::newRow("xml") << u"https://e.org/a&b'c/"_s << QByteArray("https://e.org/a&amp;b&apos;c/");
    }

    // The address goes into every location of both formats.
    void encodedBaseUrl()
    {
        QFETCH(QString, baseUrl);
        QFETCH(QByteArray, encoded);
        // Tested by itself first, then below through both formats, so a failure shows whether the
        // encoding or its use is wrong.
        QCOMPARE(EncodeBaseUrl(baseUrl), encoded);

        QByteArrayList expected;
        MakeSite(u"site"_s, expected);
        SitemapRequest request;
        request.SiteRoot = u"site"_s;
        request.BaseUrl = baseUrl;
        QVERIFY(!WriteSitemap(request, {}).Failure);
        // The first page of the test site is a hidden file, which sorts ahead of the others.
        // startsWith therefore also shows that nothing precedes the first entry.
        QVERIFY(ReadAll(u"sitemap.txt"_s).startsWith("<url>\r\n   <loc>" + encoded + "chacaras/.h.php</loc>"));
        request.Format = SitemapFormat::Xml;
        QVERIFY(!WriteSitemap(request, {}).Failure);
        QVERIFY(ReadAll(u"sitemap.xml"_s).contains("<url><loc>" + encoded + "chacaras/.h.php</loc>"));
    }

    void xmlReadsBackAsTheFiles_data()
    {
        QTest::addColumn<bool>("lastModified");
        QTest::newRow("plain") << false;
        QTest::newRow("lastmod") << true;
    }

    void xmlReadsBackAsTheFiles()
    {
        QFETCH(bool, lastModified);
        QByteArrayList expected;
        MakeSite(u"site"_s, expected);
        // A time with one-digit hours, which must come out padded as 06:10:00.
        SetModified("site/chacaras/a.php", QDateTime(QDate(2026, 12, 14), QTime(6, 10), Qt::UTC).toSecsSinceEpoch());
        // A link's target gives the time, as it gives the page.
        SetModified("site/chacaras/linkfile.php", 0);
        // Larger than 2,147,483,647, the most a signed 32-bit count of seconds can hold, so a
        // narrower type on the way would give a wrong date.
        SetModified("site/imobiliaria/a.php", 4102444799); // 2099-12-31T23:59:59

        SitemapRequest request;
        request.SiteRoot = u"site"_s;
        request.BaseUrl = u"https://www.example.com/"_s;
        request.Format = SitemapFormat::Xml;
        request.LastModified = lastModified;
        QByteArrayList reported;
        // The callback receives each folder with its scan. Collecting the pages there shows that
        // what is reported and what is written are the same pages in the same order.
        const SitemapOutcome outcome =
            WriteSitemap(request, [&](const PageFolder &, const FolderScan &scan) { reported += Paths(scan); });
        QVERIFY(!outcome.Failure);
        QCOMPARE(outcome.Pages, expected.size());
        // Zero parts means that sitemap.xml is itself the urlset and no numbered file exists; a
        // split sitemap has at least two.
        QCOMPARE(outcome.Parts, 0);
        QCOMPARE(reported, expected);

        QList<Entry> entries;
        QCOMPARE(ReadSitemap(u"sitemap.xml"_s, entries), u"urlset"_s);
        QList<Entry> pages;
        // Without lastModified the expected time is empty, so a lastmod element written although
        // not asked for fails the comparison.
        for (const QByteArray &path : expected)
            pages.append({"https://www.example.com/" + path, lastModified ? Modified("site/" + path) : QString()});
        QCOMPARE(entries, pages);
        if (lastModified) {
            // Dates spelled out as text back up the comparison above, whose expected times come
            // from Modified: an error shared by that helper and the writer would cancel out there.
            QCOMPARE(entries[4].location, QByteArray("https://www.example.com/chacaras/a.php"));
            QCOMPARE(entries[4].modified, u"2026-12-14T06:10:00+00:00"_s);
            QCOMPARE(entries.last().modified, u"2099-12-31T23:59:59+00:00"_s);
        }
        QVERIFY(!QFile::exists(u"sitemap-1.xml"_s));
    }

    void splitAtTheLimitsAndBack_data()
    {
        // Both limits are columns, so one test can reach the same split by either of them while
        // the other stays at its default.
        QTest::addColumn<qsizetype>("urlLimit");
        QTest::addColumn<qsizetype>("byteLimit");
        // Declaration, urlset and its end take 110 bytes; an entry 125 (sitios) or 127 (chacaras).
        QTest::newRow("urls") << qsizetype(3) << SitemapLimits().Bytes;
        // The limit is 491 bytes. Three chacaras entries fill it exactly (110 + 381). The next
        // part holds two chacaras and one sitios entry, 489 bytes, and another 125 would not fit.
        // The last holds two sitios entries. That makes 3, 3 and 2 pages, the same split as the
        // row with 3 URLs.
        QTest::newRow("bytes") << SitemapLimits().Urls << qsizetype(110 + 3 * 127);
    }

    // 8 pages at 3 a part, then 4, then 2: parts come and go with the count,
    // and sitemap.xml always names exactly the parts there are.
    void splitAtTheLimitsAndBack()
    {
        QFETCH(qsizetype, urlLimit);
        QFETCH(qsizetype, byteLimit);
        MakeFolder("site");
        MakeFolder("site/chacaras");
        MakeFolder("site/sitios");
        MakeFolder("out");
        QByteArrayList paths;
        for (int i = 1; i <= 8; ++i) {
            // Pages 1 to 5 go to chacaras and 6 to 8 to sitios, the order in which the folders are
            // scanned, so paths is already in sitemap order. The second part then crosses from one
            // folder to the next.
            paths << QByteArray("%1/page-%2.php")
                         .replace("%1", i <= 5 ? "chacaras" : "sitios")
                         .replace("%2", QByteArray::number(i));
            Touch("site/" + paths.last());
            // The offsets run 1000, 2000, 0 and repeat, so in a part of three the newest page is
            // the middle one. An index that took the time of the first or the last page of a part
            // would be caught.
            SetModified("site/" + paths.last(), 1'700'000'000 + (i % 3) * 1000);
        }
        // Not ours to remove, though named like a part.
        Touch("out/sitemap-9.xml");

        SitemapRequest request;
        request.SiteRoot = u"site"_s;
        request.BaseUrl = u"https://www.exämple.com/dé/"_s;
        request.Directory = u"out"_s;
        request.Format = SitemapFormat::Xml;
        request.LastModified = true;
        // The byte row depends on LastModified being set, since its entry sizes include the
        // lastmod element.
        request.Limits = {urlLimit, byteLimit};
        // The host is in its ASCII form but the path holds the raw bytes of é, because ReadSitemap
        // undoes the percent-encoding before the comparison.
        const QByteArray base = "https://www.xn--exmple-cua.com/d\xC3\xA9/";

        // The rounds share one folder on purpose: each starts from the files of the round before,
        // so the second has one part to remove and the third has two.
        for (const qsizetype parts : {3, 2, 0}) {
            const qsizetype pageCount = parts == 3 ? 8 : parts == 2 ? 4 : 2;
            // Pages are taken from the end, so those left stay in sitemap order and paths still
            // matches the site on disk.
            while (paths.size() > pageCount)
                QCOMPARE(::unlink(("site/" + paths.takeLast()).constData()), 0);
            // A dry run names the files the run will write and the parts it
            // will remove, and changes nothing; after the run, it finds them
            // all unchanged.
            QStringList willWrite;
            for (qsizetype part = 1; part <= parts; ++part)
                willWrite << u"out/sitemap-%1.xml"_s.arg(part);
            // The forecast names the parts in rising order and sitemap.xml after them; the
            // comparison with this list includes that order.
            willWrite << u"out/sitemap.xml"_s;
            // The word "unchanged" makes the outcome of each file count, any other word checks the
            // names only. The list to remove goes out through a reference because QCOMPARE leaves
            // with a plain return, so the lambda cannot return a value.
            const auto dryRun = [&](const char *expected, QStringList &wouldRemove) {
                SitemapRequest dry = request;
                dry.DryRun = true;
                // A folder's modification time moves when an entry is created, removed or renamed
                // in it, so it also betrays a temporary file that was made and deleted again.
                const QDateTime before = QFileInfo(u"out"_s).lastModified();
                const QStringList files = QDir(u"out"_s).entryList(QDir::Files | QDir::Hidden, QDir::Name);
                const SitemapOutcome forecast = WriteSitemap(dry, {});
                QVERIFY(!forecast.Failure);
                QStringList names;
                for (const auto &[name, outcome] : forecast.Forecasts) {
                    names << name;
                    if (qstrcmp(expected, "unchanged") == 0)
                        QVERIFY2(outcome == WouldWrite::Unchanged, qPrintable(name));
                }
                QCOMPARE(names, willWrite);
                QCOMPARE(QDir(u"out"_s).entryList(QDir::Files | QDir::Hidden, QDir::Name), files);
                QCOMPARE(QFileInfo(u"out"_s).lastModified(), before);
                wouldRemove = forecast.WouldRemove;
            };
            // Taken before the real run; the parts removed are then found by looking for what has
            // gone. sitemap-9.xml is in this list and must not turn up among them.
            const QStringList before = QDir(u"out"_s).entryList({u"sitemap-*.xml"_s}, QDir::Files);
            QStringList wouldRemove;
            dryRun("any", wouldRemove);
            // A failed check inside the lambda returns from the lambda only, so the test has to
            // stop itself here or it would go on with a forecast that was not filled in.
            if (QTest::currentTestFailed())
                return;

            const SitemapOutcome outcome = WriteSitemap(request, {});
            QVERIFY(!outcome.Failure);
            QCOMPARE(outcome.Parts, parts);
            QVERIFY(outcome.Warnings.isEmpty());
            QStringList removed;
            for (const QString &name : before) {
                if (!QFile::exists(u"out/"_s + name))
                    removed << u"out/"_s + name;
            }
            // The forecast must match what really disappeared, name by name and in the same order.
            QCOMPARE(wouldRemove, removed);
            // Starts with a dummy item, so the comparison below passes only if the dry run really
            // replaced the list with an empty one.
            QStringList nothing{u"?"_s};
            dryRun("unchanged", nothing);
            QCOMPARE(nothing, QStringList());

            QList<Entry> index;
            const QString root = ReadSitemap(u"out/sitemap.xml"_s, index);
            QList<Entry> pages;
            if (parts == 0) {
                QCOMPARE(root, u"urlset"_s);
                // Without parts the entries just read are the pages themselves, not names of part
                // files.
                pages = index;
            } else {
                QCOMPARE(root, u"sitemapindex"_s);
                QCOMPARE(index.size(), parts);
                for (qsizetype part = 1; part <= parts; ++part) {
                    const QString name = u"sitemap-%1.xml"_s.arg(part);
                    // The index gives each part's full address under the base address, although
                    // the file lies in "out": the output folder does not show in the address.
                    QCOMPARE(index[part - 1].location, base + name.toLatin1());
                    QList<Entry> entries;
                    QCOMPARE(ReadSitemap(u"out/"_s + name, entries), u"urlset"_s);
                    // In each row one of these two limits is the small one that forces the split,
                    // and the other is the default and holds easily.
                    QVERIFY(entries.size() <= urlLimit);
                    QVERIFY(QFileInfo(u"out/"_s + name).size() <= byteLimit);
                    // All times have the same width and the same offset, so comparing them as text
                    // finds the latest one.
                    QString newest;
                    for (const Entry &entry : entries)
                        newest = std::max(newest, entry.modified);
                    QCOMPARE(index[part - 1].modified, newest);
                    // Joining the parts in index order must give back the full list of pages, with
                    // none lost, doubled or moved at the point of a split.
                    pages += entries;
                }
            }
            // Must precede the loop, which indexes pages by the positions of paths.
            QCOMPARE(pages.size(), paths.size());
            for (qsizetype i = 0; i < paths.size(); ++i)
                QCOMPARE(pages[i], (Entry{base + paths[i], Modified("site/" + paths[i])}));

            // sitemap-9.xml is expected in all three rounds. An exact list also catches leftovers,
            // such as a temporary file or a part that should have gone.
            QStringList files{u"sitemap-9.xml"_s, u"sitemap.xml"_s};
            for (qsizetype part = 1; part <= parts; ++part)
                files << u"sitemap-%1.xml"_s.arg(part);
            // The parts it wrote are recorded; with none, no record is left.
            if (parts > 0)
                files << QString::fromLatin1(SitemapRecordFileName);
            // The list was put together with sitemap.xml ahead of the parts, while the folder
            // comes sorted by name, where "sitemap-1.xml" precedes "sitemap.xml".
            files.sort();
            QCOMPARE(QDir(u"out"_s).entryList(QDir::Files | QDir::Hidden, QDir::Name), files);
        }
    }

    // A file named like a part that this program did not write is the
    // operator's: never renamed, replaced or removed. A sitemap that needs
    // its name is refused, and every file stays as it was.
    void partNamesNoIndexListedAreLeftAlone_data()
    {
        QTest::addColumn<int>("earlierPages"); // of a run before the file came; 0: none
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("foreign"); // file:NAME or folder:NAME
        QTest::addColumn<qsizetype>("parts"); // the sitemap's, or -1: refused
        // A single urlset needs no numbered name, so a foreign sitemap-1.xml is no obstacle.
        QTest::newRow("one part") << 0 << 2 << u"file:sitemap-1.xml"_s << qsizetype(0);
        QTest::newRow("one part over an index of two") << 5 << 2 << u"file:sitemap-3.xml"_s << qsizetype(0);
        QTest::newRow("two parts, the first's name") << 0 << 5 << u"file:sitemap-1.xml"_s << qsizetype(-1);
        QTest::newRow("two parts, a folder in the way") << 0 << 5 << u"folder:sitemap-2.xml"_s << qsizetype(-1);
        // The earlier run wrote parts 1 and 2. Eight pages now need a third, whose name has been
        // taken since, so the run is refused although the first two parts are its own.
        QTest::newRow("three parts over an index of two") << 5 << 8 << u"file:sitemap-3.xml"_s << qsizetype(-1);
        QTest::newRow("two parts, a later name") << 0 << 5 << u"file:sitemap-3.xml"_s << qsizetype(2);
        // The program numbers its parts without leading zeros, so sitemap-01.xml does not clash
        // with its first part.
        QTest::newRow("not our way of naming") << 0 << 5 << u"file:sitemap-01.xml"_s << qsizetype(2);
    }

    void partNamesNoIndexListedAreLeftAlone()
    {
        QFETCH(int, earlierPages);
        QFETCH(int, pages);
        QFETCH(QString, foreign);
        QFETCH(qsizetype, parts);
        QVERIFY(QDir().mkdir(u"out"_s));
        const SitemapRequest request = SmallXmlRequest();
        // The earlier run has to come before the foreign file is put down, so that its parts are
        // known as the program's and the foreign file is not.
        if (earlierPages > 0) {
            SetPageCount(earlierPages);
            QVERIFY(!WriteSitemap(request, {}).Failure);
        }
        SetPageCount(pages);
        // The text after the colon is the bare name; the word before it chooses between a file and
        // a folder.
        const QString name = foreign.section(u':', 1);
        const QString path = u"out/"_s + name;
        if (foreign.startsWith(u"folder:"))
            QVERIFY(QDir().mkdir(path));
        else
            QVERIFY(WriteBytes(path, "my blog sitemap\n"));
        // Taken once everything is set up, so any later difference comes from the runs.
        const QMap<QString, QString> before = Snapshot(u"out"_s);

        SitemapRequest dry = request;
        dry.DryRun = true;
        // The dry run has to reach the same verdict as the real one, including the same refusal
        // text, without touching the folder.
        const SitemapOutcome forecast = WriteSitemap(dry, {});
        QCOMPARE(Snapshot(u"out"_s), before);
        const SitemapOutcome outcome = WriteSitemap(request, {});
        if (parts < 0) {
            const QString refusal = Refusal(QDir::current().filePath(path));
            QCOMPARE(Text(forecast.Failure), refusal);
            QCOMPARE(Text(outcome.Failure), refusal);
            // A refusal must come before the first write: even the parts whose names were free may
            // not appear.
            QCOMPARE(Snapshot(u"out"_s), before);
            return;
        }
        // An empty text stands for no failure. Comparing texts and not just a flag puts the
        // message into the test's output when there is one.
        QCOMPARE(Text(forecast.Failure), QString());
        QCOMPARE(Text(outcome.Failure), QString());
        QCOMPARE(outcome.Parts, parts);
        // The foreign file may appear neither among the files to write nor among those to remove.
        // The forecast gives names with their folder, so only the end is compared.
        for (const auto &[file, word] : forecast.Forecasts)
            QVERIFY2(!file.endsWith(name), qPrintable(file));
        QVERIFY(!forecast.WouldRemove.contains(path));
        QCOMPARE(Snapshot(u"out"_s).value(name), before.value(name));
        QList<Entry> entries;
        QCOMPARE(ReadSitemap(u"out/sitemap.xml"_s, entries), parts == 0 ? u"urlset"_s : u"sitemapindex"_s);
        // A urlset has one entry for each page, an index one for each part: 5 pages at 3 a part
        // give 2 entries.
        QCOMPARE(entries.size(), parts == 0 ? pages : parts);
        QStringList files{name, u"sitemap.xml"_s};
        for (qsizetype part = 1; part <= parts; ++part)
            files << u"sitemap-%1.xml"_s.arg(part);
        if (parts > 0)
            files << QString::fromLatin1(SitemapRecordFileName);
        files.sort();
        QCOMPARE(QDir(u"out"_s).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), files);
    }

    // Equal bytes leave every sitemap file alone: inode, time and mode.
    void unchangedSitemapLeftAlone_data()
    {
        // Held as int and cast back in the test, so the enum needs no registration as a Qt meta
        // type.
        QTest::addColumn<int>("format"); // SitemapFormat
        QTest::addColumn<qsizetype>("urlLimit");
        QTest::newRow("txt") << int(SitemapFormat::Text) << qsizetype(3);
        QTest::newRow("xml, one part") << int(SitemapFormat::Xml) << qsizetype(3);
        // One page a part makes 3 parts and an index, so each kind of file the program writes is
        // covered.
        QTest::newRow("xml, parts") << int(SitemapFormat::Xml) << qsizetype(1);
    }

    void unchangedSitemapLeftAlone()
    {
        QFETCH(int, format);
        QFETCH(qsizetype, urlLimit);
        SetPageCount(3);
        QVERIFY(QDir().mkdir(u"out"_s));
        SitemapRequest request;
        request.SiteRoot = u"site"_s;
        request.BaseUrl = u"https://www.example.com/"_s;
        request.Directory = u"out"_s;
        request.Format = SitemapFormat(format);
        request.Limits.Urls = urlLimit;
        QVERIFY(!WriteSitemap(request, {}).Failure);
        const QStringList files = QDir(u"out"_s).entryList(QDir::Files);
        // Either the single sitemap, or 3 parts and sitemap.xml. Hidden files are not asked for,
        // so the record is not counted.
        QCOMPARE(files.size(), urlLimit == 1 ? 4 : 1);
        // The first file gets 0600 and the others 0640, so a file replaced by a fresh one with
        // default permissions would stand out.
        mode_t mode = 0600;
        for (const QString &file : files) {
            const QByteArray path = "out/" + QFile::encodeName(file);
            QCOMPARE(::chmod(path.constData(), mode), 0);
            mode = 0640;
            // A time far in the past, so a rewrite shows even if it happens within the same clock
            // tick as the first run. The page times do not enter the sitemap here, as LastModified
            // is not set.
            SetModified(path, 946684800);
        }
        const QMap<QString, QString> before = Snapshot(u"out"_s);
        const SitemapOutcome outcome = WriteSitemap(request, {});
        QVERIFY(!outcome.Failure);
        QCOMPARE(Snapshot(u"out"_s), before);
    }

    // Which files named like parts are the program's: only those it wrote
    // and nobody changed since, as its record keeps them. Everything else is
    // the operator's: kept as it is, and a sitemap that needs its name is
    // refused with every file as it was. Each row starts from a folder set
    // up by hand or by an earlier run of 8 pages at 3 a part (3 parts).
    void onlyPartsItWroteAreReplacedOrRemoved_data()
    {
        QTest::addColumn<QString>("setup");
        // With 3 pages a part, 2 pages need no part name, while 4 need sitemap-1.xml and
        // sitemap-2.xml and make a third part surplus.
        QTest::addColumn<int>("pages"); // 2: one urlset; 4: two parts
        QTest::addColumn<QString>("refusedFor"); // the part whose name it needs, or empty
        QTest::addColumn<QStringList>("kept"); // as they were
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<bool>("warned"); // of a record read as empty
        const QString one = u"sitemap-1.xml"_s, two = u"sitemap-2.xml"_s, three = u"sitemap-3.xml"_s;
        // A hand-written index of other sites' parts, with the operator's
        // own sitemap-1.xml and sitemap-2.xml beside it.
        QTest::newRow("hand-written index, one urlset")
            << u"hand-written"_s << 2 << QString() << QStringList{one, two} << QStringList() << false;
        // Being listed in an index does not make a part the program's. The first name needed is
        // already taken, so the refusal names sitemap-1.xml.
        QTest::newRow("hand-written index, two parts")
            << u"hand-written"_s << 4 << one << QStringList{one, two} << QStringList() << false;
        QTest::newRow("its parts") << u"earlier run"_s << 4 << QString() << QStringList() << QStringList{three}
                                   << false;
        QTest::newRow("its parts, one urlset")
            << u"earlier run"_s << 2 << QString() << QStringList() << QStringList{one, two, three} << false;
        // An edited part that is no longer needed does not stop the run: it stays in the folder,
        // and the new index does not list it.
        QTest::newRow("the third edited")
            << u"earlier run, edit 3"_s << 4 << QString() << QStringList{three} << QStringList() << false;
        // One foreign name is enough to refuse the whole sitemap, even though sitemap-1.xml could
        // have been replaced.
        QTest::newRow("the second edited")
            << u"earlier run, edit 2"_s << 4 << two << QStringList{two} << QStringList() << false;
        // Each part is judged by itself: the edited one is kept while the two untouched ones are
        // removed.
        QTest::newRow("the first edited, one urlset")
            << u"earlier run, edit 1"_s << 2 << QString() << QStringList{one} << QStringList{two, three} << false;
        // Read through the link, the bytes are those of the part, but the name now belongs to a
        // link someone made, so it is kept.
        QTest::newRow("the third replaced by a link to a copy")
            << u"earlier run, link 3"_s << 4 << QString() << QStringList{three} << QStringList() << false;
        // Earlier versions kept no record: their index and parts are taken
        // for the program's only when their bytes are exactly its own.
        QTest::newRow("no record yet") << u"earlier run, no record"_s << 4 << QString() << QStringList()
                                       << QStringList{three} << false;
        QTest::newRow("no record yet, the third edited")
            << u"earlier run, no record, edit 3"_s << 4 << QString() << QStringList{three} << QStringList() << false;
        // Without a record the index is what ties the parts to the program. Once it is edited,
        // even the untouched parts count as the operator's.
        QTest::newRow("no record yet, the index edited") << u"earlier run, no record, edit index"_s << 4 << one
                                                         << QStringList{one, two, three} << QStringList() << false;
        // The old index holds addresses under another base, so it is not what this request would
        // have written and its parts are not recognised.
        QTest::newRow("no record yet, another base") << u"earlier run, no record, another base"_s << 4 << one
                                                     << QStringList{one, two, three} << QStringList() << false;
        // Compare the damaged record below: an empty one gives no warning and the untouched parts
        // are still recognised.
        QTest::newRow("record emptied by a killed run")
            << u"earlier run, empty record"_s << 4 << QString() << QStringList() << QStringList{three} << false;
        // A record that cannot be trusted is forgotten: the parts are then
        // the operator's, which is safe.
        QTest::newRow("record damaged") << u"earlier run, damage record"_s << 4 << one << QStringList{one, two, three}
                                        << QStringList() << true;
        // With one urlset no part name is needed, so the run succeeds. It has to leave all three
        // old parts behind, though, since nothing vouches for them any more.
        QTest::newRow("record damaged, one urlset") << u"earlier run, damage record"_s << 2 << QString()
                                                    << QStringList{one, two, three} << QStringList() << true;
        QTest::newRow("record too large, one urlset")
            << u"earlier run, huge record"_s << 2 << QString() << QStringList{one, two, three} << QStringList() << true;
    }

    void onlyPartsItWroteAreReplacedOrRemoved()
    {
        QFETCH(QString, setup);
        QFETCH(int, pages);
        QFETCH(QString, refusedFor);
        QFETCH(QStringList, kept);
        QFETCH(QStringList, removed);
        QFETCH(bool, warned);
        QVERIFY(QDir().mkdir(u"out"_s));
        const SitemapRequest request = SmallXmlRequest();
        // The setup below tampers with this file after the earlier run has written it.
        const QString record = u"out/"_s + QString::fromLatin1(SitemapRecordFileName);
        if (setup == u"hand-written") {
            QVERIFY(WriteBytes(u"out/sitemap.xml"_s,
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<sitemapindex xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n"
                               "  <sitemap><loc>https://blog.example.org/sitemap-1.xml</loc></sitemap>\n"
                               "  <sitemap><loc>https://www.example.com.br/loja/sitemap-2.xml</loc></sitemap>\n"
                               "</sitemapindex>\n"));
            QVERIFY(WriteBytes(u"out/sitemap-1.xml"_s,
                               "<urlset><url><loc>https://blog.example.org/a</loc></url></urlset>\n"));
            QVERIFY(WriteBytes(u"out/sitemap-2.xml"_s,
                               "<urlset><url><loc>https://www.example.com.br/loja/b</loc></url></urlset>\n"));
        } else {
            // The earlier run uses the same request as the one under test, apart from the base
            // address in one row.
            SitemapRequest earlier = request;
            if (setup.contains(u"another base"))
                earlier.BaseUrl = u"https://old.example.com/"_s;
            SetPageCount(8);
            const SitemapOutcome outcome = WriteSitemap(earlier, {});
            QVERIFY(!outcome.Failure);
            QCOMPARE(outcome.Parts, 3);
            QVERIFY(QFile::exists(record));
            // The setup text is a list of phrases and each condition looks for its own, so a row
            // can combine several, such as a removed record and an edited part.
            if (setup.contains(u"no record"))
                QVERIFY(QFile::remove(record));
            if (setup.contains(u"empty record"))
                QVERIFY(WriteBytes(record, ""));
            if (setup.contains(u"damage record")) {
                QByteArray bytes = ReadAll(record);
                // Flips the lowest bit of the middle byte, the smallest damage possible; the
                // length stays the same.
                bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 1);
                QVERIFY(WriteBytes(record, bytes));
            }
            // Adds 5 MiB of line ends after an intact record, so its size is the only new thing
            // about it.
            if (setup.contains(u"huge record"))
                QVERIFY(WriteBytes(record, ReadAll(record) + QByteArray(5 << 20, '\n')));
            for (const char part : {'1', '2', '3'}) {
                const QString name = u"out/sitemap-%1.xml"_s.arg(QLatin1Char(part));
                // The appended comment leaves the XML well-formed with the same entries, so a
                // comparison of the entries would miss the change; the bytes differ. "edit index"
                // matches none of the three digits.
                if (setup.contains(u"edit "_s + QLatin1Char(part)))
                    QVERIFY(WriteBytes(name, ReadAll(name) + "<!-- mine -->\n"));
                if (setup.contains(u"link "_s + QLatin1Char(part))) {
                    QVERIFY(QFile::rename(name, u"out/copy.xml"_s));
                    // The target is relative to the folder of the link, hence "copy.xml" without
                    // "out/".
                    QVERIFY(QFile::link(u"copy.xml"_s, name));
                }
            }
            if (setup.contains(u"edit index"))
                QVERIFY(WriteBytes(u"out/sitemap.xml"_s, ReadAll(u"out/sitemap.xml"_s) + "<!-- mine -->\n"));
        }
        SetPageCount(pages);
        const QMap<QString, QString> before = Snapshot(u"out"_s);

        SitemapRequest dry = request;
        dry.DryRun = true;
        const SitemapOutcome forecast = WriteSitemap(dry, {});
        QCOMPARE(Snapshot(u"out"_s), before);
        // The dry run must warn just when the real run does, so the forecast does not hide that a
        // record was discarded.
        QCOMPARE(!forecast.Warnings.isEmpty(), warned);
        const SitemapOutcome outcome = WriteSitemap(request, {});
        QCOMPARE(!outcome.Warnings.isEmpty(), warned);
        if (warned)
            QVERIFY2(outcome.Warnings.first().startsWith(
                         u"the sitemap record \"%1\" was read as empty ("_s.arg(QDir::current().filePath(record))),
                     qPrintable(outcome.Warnings.first()));
        // In a refused row nothing at all may change, which covers the kept files as well, so the
        // checks that follow are for runs that went through.
        if (!refusedFor.isEmpty()) {
            const QString refusal = Refusal(QDir::current().filePath(u"out/"_s + refusedFor));
            QCOMPARE(Text(forecast.Failure), refusal);
            QCOMPARE(Text(outcome.Failure), refusal);
            QCOMPARE(Snapshot(u"out"_s), before);
            return;
        }
        QCOMPARE(Text(forecast.Failure), QString());
        QCOMPARE(Text(outcome.Failure), QString());
        QStringList wouldRemove;
        for (const QString &name : removed)
            wouldRemove << u"out/"_s + name;
        // Also holds the rows where nothing is removed: the forecast must then be empty.
        QCOMPARE(forecast.WouldRemove, wouldRemove);
        for (const QString &name : kept)
            QCOMPARE(Snapshot(u"out"_s).value(name), before.value(name));
        for (const QString &name : removed)
            QVERIFY2(!QFileInfo::exists(u"out/"_s + name), qPrintable(name));
        QList<Entry> entries;
        QCOMPARE(ReadSitemap(u"out/sitemap.xml"_s, entries), pages == 2 ? u"urlset"_s : u"sitemapindex"_s);
        QCOMPARE(outcome.Parts, pages == 2 ? 0 : 2);
        // Being listed in the index is not enough: each part must exist and read as a urlset.
        for (qsizetype part = 1; part <= outcome.Parts; ++part) {
            QList<Entry> urls;
            QCOMPARE(ReadSitemap(u"out/sitemap-%1.xml"_s.arg(part), urls), u"urlset"_s);
        }
        // The record holds the parts just written, or is gone with them.
        QCOMPARE(QFileInfo::exists(record), outcome.Parts > 0);
        // A rerun finds every file its own and as it should be.
        const QMap<QString, QString> after = Snapshot(u"out"_s);
        // Also run in the rows with a damaged record. No warning may come this time, which shows
        // that the first run replaced or removed that record and the trouble does not return on
        // later runs.
        const SitemapOutcome rerun = WriteSitemap(request, {});
        QCOMPARE(Text(rerun.Failure), QString());
        QCOMPARE(rerun.Warnings, QStringList());
        QCOMPARE(Snapshot(u"out"_s), after);
    }

    // The record is read only when it is a regular file: a FIFO is never
    // waited on, and a link or a folder in its place is not the record. The
    // run stops before anything is written, the dry run too.
    void recordThatIsNoFileStopsTheRun_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << u"fifo"_s;
        QTest::newRow("link to a record") << u"link"_s;
        QTest::newRow("folder") << u"folder"_s;
    }

    void recordThatIsNoFileStopsTheRun()
    {
        QFETCH(QString, kind);
        QVERIFY(QDir().mkdir(u"out"_s));
        const SitemapRequest request = SmallXmlRequest();
        SetPageCount(8);
        // Leaves a real record and three parts, so the runs below have something they could read,
        // replace or remove.
        QVERIFY(!WriteSitemap(request, {}).Failure);
        const QString record = u"out/"_s + QString::fromLatin1(SitemapRecordFileName);
        const QByteArray path = QFile::encodeName(record);
        // The record is moved and not deleted, so the link row points at a perfectly good record
        // and is still refused for being a link.
        QVERIFY(QFile::rename(record, u"out/saved-record"_s));
        if (kind == u"fifo")
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        else if (kind == u"link")
            QVERIFY(QFile::link(u"saved-record"_s, record));
        else
            QVERIFY(QDir().mkdir(record));
        // Fewer pages than before, so a run that did not stop would write a different sitemap.xml
        // and remove parts, and the snapshot would show it.
        SetPageCount(2);
        const QMap<QString, QString> before = Snapshot(u"out"_s);
        // The reason names the kind of thing found, so the three rows must give three different
        // messages.
        const QString reason = kind == u"fifo" ? u"it is a FIFO, not a regular file"_s
            : kind == u"link"                  ? u"it is a symbolic link, not a regular file"_s
                                               : u"it is a folder, not a regular file"_s;
        const QString expected =
            u"cannot use the sitemap record \"%1\": %2"_s.arg(QDir::current().filePath(record), reason);
        // The dry run goes first and must fail with the same text. Opening the FIFO to read would
        // hang here, as nobody writes to it.
        for (const bool dryRun : {true, false}) {
            SitemapRequest run = request;
            run.DryRun = dryRun;
            QCOMPARE(Text(WriteSitemap(run, {}).Failure), expected);
            QCOMPARE(Snapshot(u"out"_s), before);
        }
    }

    // An address over 2,048 characters, counted as written before the XML
    // escapes, is left out of sitemap.xml and kept in sitemap.txt; both warn.
    void addressesOverTheLimit_data()
    {
        QTest::addColumn<int>("format"); // SitemapFormat
        QTest::addColumn<int>("baseLength");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("length"); // of the page's address
        QTest::addColumn<QByteArray>("spelled"); // the name as the address spells it
        // "https://e.org/" and "/" around the base's letters; "chacaras/" before the name.
        for (const SitemapFormat format : {SitemapFormat::Text, SitemapFormat::Xml}) {
            // Goes into the row names, which tell the two formats apart in the output.
            const char *kind = format == SitemapFormat::Xml ? "xml" : "txt";
            // 2034 characters of base, 9 of "chacaras/" and 5 of "p.php" make exactly 2048, which
            // is still allowed.
            QTest::addRow("%s, at the limit", kind)
                << int(format) << 2034 << QByteArray("p.php") << 2048 << QByteArray("p.php");
            QTest::addRow("%s, one over", kind)
                << int(format) << 2035 << QByteArray("p.php") << 2049 << QByteArray("p.php");
            // 2033 + 9 + 6 make 2048. Counted with its entities, the name would have 16 characters
            // and the address would be over the limit.
            QTest::addRow("%s, xml escapes not counted", kind)
                << int(format) << 2033 << QByteArray("&'.php") << 2048 << QByteArray("&amp;&apos;.php");
            // The two bytes of é are counted as the six characters "%C3%A9": 2030 + 9 + 10 make
            // 2049. Counted as one letter, the address would pass.
            QTest::addRow("%s, percent-encoding counted", kind)
                << int(format) << 2030 << QByteArray("\xC3\xA9.php") << 2049 << QByteArray("%C3%A9.php");
            // The base alone is over the limit, so no page name could be short enough.
            QTest::addRow("%s, long base", kind)
                << int(format) << 3000 << QByteArray("p.php") << 3014 << QByteArray("p.php");
            // A name is given whole in the warning, its "%2" as it is.
            QTest::addRow("%s, percent sign", kind)
                << int(format) << 2032 << QByteArray("%2.php") << 2049 << QByteArray("%252.php");
        }
    }

    void addressesOverTheLimit()
    {
        QFETCH(int, format);
        QFETCH(int, baseLength);
        QFETCH(QByteArray, name);
        QFETCH(int, length);
        QFETCH(QByteArray, spelled);
        MakeFolder("site");
        MakeFolder("site/chacaras");
        Touch("site/chacaras/" + name);
        SitemapRequest request;
        request.SiteRoot = u"site"_s;
        request.BaseUrl = u"https://e.org/"_s + QString(baseLength - 15, u'b') + u'/';
        request.Format = SitemapFormat(format);
        const bool xml = request.Format == SitemapFormat::Xml;
        const SitemapOutcome outcome = WriteSitemap(request, {});
        QVERIFY(!outcome.Failure);
        const bool over = length > 2048;
        const QString page = u"chacaras/"_s + QString::fromUtf8(name);
        QStringList warnings;
        // All three values go into one arg call, which fills the places in a single pass. With
        // chained calls the "%2" inside a page's name would be taken for a place and replaced.
        if (over)
            warnings << u"the address of \"%1\" has %2 characters, more than the 2048 a sitemap takes; %3"_s.arg(
                page, QString::number(length),
                xml ? u"it is left out of sitemap.xml"_s : u"sitemap.txt lists it all the same"_s);
        QCOMPARE(outcome.Warnings, warnings);
        // The text format lists the page whatever its length; XML lists it only up to the limit.
        const bool listed = !over || !xml;
        // Pages counts what was written, so a page left out is missing from the count too.
        QCOMPARE(outcome.Pages, qsizetype(listed ? 1 : 0));
        const QByteArray written = ReadAll(SitemapFileName(QString(), request.Format));
        const QByteArray location = request.BaseUrl.toLatin1() + "chacaras/" + spelled;
        QCOMPARE(written.contains("<loc>" + location + "</loc>"), listed);
        if (xml) {
            QList<Entry> entries;
            QCOMPARE(ReadSitemap(u"sitemap.xml"_s, entries), u"urlset"_s);
            // When the only page is left out, the result is still a well-formed urlset, just
            // without entries.
            QCOMPARE(entries.size(), listed ? 1 : 0);
        }
    }

    // The protocol's limits as the defaults: 50,000 pages are one urlset,
    // one more splits; likewise 52,428,800 bytes and one byte more.
    void defaultUrlLimit()
    {
        MakeFolder("site");
        MakeFolder("site/chacaras");
        // Exactly the limit, so the first run must still give a single file.
        for (int i = 0; i < 50'000; ++i)
            Touch("site/chacaras/" + QByteArray::number(i) + ".php");
        SitemapRequest request;
        request.SiteRoot = u"site"_s;
        request.BaseUrl = u"https://e.org/"_s;
        request.Format = SitemapFormat::Xml;
        SitemapOutcome outcome = WriteSitemap(request, {});
        QVERIFY(!outcome.Failure);
        QCOMPARE(outcome.Parts, 0);
        QList<Entry> entries;
        QCOMPARE(ReadSitemap(u"sitemap.xml"_s, entries), u"urlset"_s);
        QCOMPARE(entries.size(), 50'000);

        // The 50,001st page sorts after the numbered ones, so the first part keeps the same 50,000
        // and this page moves to the second.
        Touch("site/chacaras/x.php");
        outcome = WriteSitemap(request, {});
        QVERIFY(!outcome.Failure);
        QCOMPARE(outcome.Parts, 2);
        // ReadSitemap appends, so the 50,000 entries of the first reading must go before the next.
        entries.clear();
        QCOMPARE(ReadSitemap(u"sitemap-1.xml"_s, entries), u"urlset"_s);
        QCOMPARE(entries.size(), 50'000);
    }

    void defaultByteLimit()
    {
        // Declaration, urlset and its end take 110 bytes; an entry 25 and
        // its address. Pages of two name lengths make the total exact.
        constexpr qsizetype Limit = 52'428'800;
        // 14 + 1985 + 1 make a base of 2000 characters. Long addresses reach the byte limit with
        // far fewer files, yet at 2018 or 2019 characters they stay under the 2048 at which a page
        // is left out.
        const QByteArray base = "https://e.org/" + QByteArray(1985, 'b') + '/';
        // 25 + 2000 + 18 = 2043 bytes; the 1 taken off is the terminating zero that sizeof counts.
        const qsizetype entry = 25 + base.size() + qsizetype(sizeof "chacaras/00000.php" - 1);
        // 52,428,690 / 2043 gives 25,662 pages with 1,224 bytes left over. Those bytes are made up
        // by giving 1,224 pages a name one letter longer, and the file then has exactly 52,428,800
        // bytes.
        const qsizetype count = (Limit - 110) / entry;
        const qsizetype longer = (Limit - 110) % entry; // pages with one letter more
        // Keeps the URL limit out of play, so a split can only come from the bytes.
        QVERIFY(count < 50'000);
        MakeFolder("site");
        MakeFolder("site/chacaras");
        // The numbers are padded to five digits so that all names have the same length; an "x" in
        // front adds the one extra byte.
        for (qsizetype i = 0; i < count; ++i)
            Touch(QByteArray("site/chacaras/") + (i < longer ? "x" : "") + QByteArray::number(i).rightJustified(5, '0')
                  + ".php");
        SitemapRequest request;
        request.SiteRoot = u"site"_s;
        request.BaseUrl = QString::fromLatin1(base);
        request.Format = SitemapFormat::Xml;
        SitemapOutcome outcome = WriteSitemap(request, {});
        QVERIFY(!outcome.Failure);
        QCOMPARE(outcome.Parts, 0);
        // Proves that the sizes assumed above are right. If the format of an entry changed, the
        // test would fail here and not pass with some other margin.
        QCOMPARE(QFileInfo(u"sitemap.xml"_s).size(), Limit);

        // One letter more in one name.
        const QByteArray last = QByteArray::number(count - 1).rightJustified(5, '0') + ".php";
        // The last number is not among the names that got an "x", so the file exists under its
        // plain name. The "y" makes the total one byte too large and also sorts the page behind
        // all others, so this page alone goes to the second part.
        QCOMPARE(::rename(("site/chacaras/" + last).constData(), ("site/chacaras/y" + last).constData()), 0);
        outcome = WriteSitemap(request, {});
        QVERIFY(!outcome.Failure);
        QCOMPARE(outcome.Parts, 2);
        QList<Entry> entries;
        QCOMPARE(ReadSitemap(u"sitemap-2.xml"_s, entries), u"urlset"_s);
        QCOMPARE(entries.size(), 1);
        QVERIFY(QFileInfo(u"sitemap-1.xml"_s).size() <= Limit);
    }
};

// Supplies main with the application object that initTestCase passes on. The include below it is
// needed because a class with Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(TestSitemap)
#include "test_sitemap.moc"
