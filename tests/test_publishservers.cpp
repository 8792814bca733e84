#include "publishservers.h"
#include "testsupport.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace publishservers;

// Each server is reached as the publish step will reach it: a file goes up
// under a temporary name and is renamed over the page it replaces, then the
// folder is listed and the page read back. curl's command line is the client.
class PublishServersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void uploadRenameListRead_data();
    void uploadRenameListRead();
};

namespace {

struct Curl {
    QStringList login; // how this server is reached: user, key or password, trust
    QString url; // the served folder, ending in "/"
};

QByteArray RunCurl(const Curl &curl, const QStringList &arguments, bool *ok)
{
    QProcess process;
    process.start(u"curl"_s,
                  QStringList{u"--silent"_s, u"--show-error"_s, u"--max-time"_s, u"20"_s} + curl.login + arguments);
    *ok = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!*ok)
        qWarning("curl %s: %s", qPrintable(arguments.join(u' ')), process.readAllStandardError().constData());
    return process.readAllStandardOutput();
}

} // namespace

void PublishServersTest::uploadRenameListRead_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::newRow("sftp") << u"sftp"_s;
    QTest::newRow("ftp") << u"ftp"_s;
    QTest::newRow("ftps") << u"ftps"_s; // explicit: AUTH TLS on the FTP port
}

void PublishServersTest::uploadRenameListRead()
{
    QFETCH(QString, scheme);
    if (QStandardPaths::findExecutable(u"curl"_s).isEmpty())
        QSKIP("curl is not installed (scripts/setup installs it)");
    std::unique_ptr<Server> server;
    Curl curl;
    QStringList replace; // curl's commands renaming "page.php.part" over "page.php"
    if (scheme == u"sftp") {
        auto ssh = std::make_unique<SshServer>();
        if (ssh->Problem().isEmpty()) {
            curl = {{u"--key"_s, ssh->UserKey(), u"--hostpubsha256"_s, ssh->HostKeySha256()}, ssh->Url()};
            // SFTP's rename refuses an existing target: the old page steps aside first.
            const QString folder = ssh->Served() + u'/';
            replace = {u"-Q"_s, u"-rename %1page.php %1page.php.old"_s.arg(folder),
                       u"-Q"_s, u"-rename %1page.php.part %1page.php"_s.arg(folder),
                       u"-Q"_s, u"-rm %1page.php.old"_s.arg(folder)};
        }
        server = std::move(ssh);
    } else {
        auto ftp = std::make_unique<FtpServer>();
        if (ftp->Problem().isEmpty()) {
            curl = {{u"--user"_s, ftp->User() + u':' + ftp->Password(), u"--disable-epsv"_s}, ftp->Url(u"ftp"_s)};
            if (scheme == u"ftps")
                curl.login << u"--ssl-reqd"_s << u"--cacert"_s << ftp->Certificate();
            replace = {u"-Q"_s, u"-RNFR page.php.part"_s, u"-Q"_s, u"-RNTO page.php"_s};
        }
        server = std::move(ftp);
    }
    if (server->Unavailable())
        QSKIP(qPrintable(server->Problem()));
    QVERIFY2(server->Problem().isEmpty(), qPrintable(server->Problem()));

    QTemporaryDir local;
    QVERIFY(local.isValid());
    const QString oldPage = local.filePath(u"old.php"_s), newPage = local.filePath(u"new.php"_s);
    // Bytes a text transfer would change: CR LF, a lone CR, NUL, high bytes.
    QByteArray bytes("<?php\r\necho 'casa';\r\x00\xff\xc3\xa9\n", 23);
    bytes += QByteArray(70000, 'x'); // more than one packet, several SFTP writes
    QVERIFY(WriteBytes(oldPage, "old page\n"));
    QVERIFY(WriteBytes(newPage, bytes));

    bool ok = false;
    RunCurl(curl, {u"--upload-file"_s, oldPage, curl.url + u"page.php"_s}, &ok);
    QVERIFY(ok);
    RunCurl(curl, QStringList{u"--upload-file"_s, newPage, curl.url + u"page.php.part"_s} + replace, &ok);
    QVERIFY(ok);
    const QByteArray listing = RunCurl(curl, {u"--list-only"_s, curl.url}, &ok);
    QVERIFY(ok);
    QStringList names = QString::fromUtf8(listing).split(u'\n', Qt::SkipEmptyParts);
    for (QString &name : names)
        name = name.trimmed();
    names.removeAll(u"."_s);
    names.removeAll(u".."_s);
    QCOMPARE(names, QStringList{u"page.php"_s});
    QCOMPARE(RunCurl(curl, {curl.url + u"page.php"_s}, &ok), bytes);
    QVERIFY(ok);
    // The server wrote to the folder this machine sees, byte for byte.
    QCOMPARE(Entries(server->Served()), QStringList{u"page.php"_s});
    QCOMPARE(ReadBytes(server->Served() + u"/page.php"_s), bytes);
}

QTEST_GUILESS_MAIN(PublishServersTest)
#include "test_publishservers.moc"
