#pragma once

// A site's page folders for the sitemap, shared by the sitemap suite and the
// window's sitemap button tests.

#include <QByteArray>
#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QTest>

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
    for (const char *name : {"B.PHP", ".h.php", "a.php", "A.php", "a&b.php", "a<b.php", "it's.php", "say\"hi\".php",
                             "two words.php", "100%.php",
                             "pra\xC3\xA7"
                             "a.php",
                             "bad\xE9.php", "notes.txt", "page.php.bak", "php"})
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
        "chacaras/pra\xC3\xA7"
        "a.php",
        "chacaras/say\"hi\".php",
        "chacaras/two words.php",
        "sitios/z.php",
        "imoveis/a.php",
        "imobiliaria/a.php",
    };
}

QByteArray ReadAll(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

// chacaras/p1.php, p2.php, ... up to count pages, and none after.
void SetPageCount(int count)
{
    QDir().mkpath(u"site/chacaras"_s);
    for (int i = 1; i <= 100; ++i) {
        const QByteArray path = "site/chacaras/p" + QByteArray::number(i) + ".php";
        if (i <= count)
            Touch(path);
        else
            ::unlink(path.constData());
    }
}

} // namespace
