/*
 * Drives the transport made by MakeFtpTransport through connecting, listing, uploading, renaming
 * and removing, then compares the outcome with the files under the server's Served() folder and
 * with the exact wording of failures. QtTest runs initTestCase first, which starts the shared
 * server and writes the .netrc that most tests log in with; each test then runs once per row of
 * the _data slot of the same name. Address turns a scheme, port and folder into the transport's
 * target, and Message turns a result into text, empty meaning success. StopWithSessions and the
 * alarm counter serve the tests that disturb a transfer: one ends the server, the other interrupts
 * system calls. Because the server and its files outlive a single row, a path that must start out
 * missing needs a name no other row has made.
 */
#include "publish/transports_p.h"

#include "core/escaping.h"
#include "publishservers.h"
#include "testsupport.h"

#include <QTest>
#include <QUrl>

#include <csignal>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace publishservers;

// The FTP transport against a real pure-ftpd, plain and with explicit TLS:
// what it does is checked on the server's own files, byte for byte.
class FtpTransportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void passwords_data();
    void passwords();
    void connectFailures_data();
    void connectFailures();
    void operationFailures_data();
    void operationFailures();
    void serverStopped_data();
    void serverStopped();
    void signalsDuringUpload_data();
    void signalsDuringUpload();

private:
    // Shared by the tests, except that serverStopped starts a server of its own, since a stopped
    // one would fail whatever runs after it. Files left by one row are still there for the next.
    std::unique_ptr<FtpServer> m_server;
    QTemporaryDir m_home; // its .netrc holds the server's password
};

namespace {

// Goes through the real URL parser, so the path is percent-encoded first with "/" left alone: "/my
// site #2/" becomes "/my%20site%20%232/". The path has to be the last arg() call, because QString
// would take a "%20" inserted earlier for a place marker and fill it with the next argument. An
// address that does not parse is a mistake in the test itself and aborts the run.
PublishAddress Address(const QString &scheme, quint16 port, const QString &path = u"/"_s)
{
    const ParsedPublishAddress parsed = ParsePublishUrl(u"%1://publisher@127.0.0.1:%2%3"_s.arg(scheme).arg(port).arg(
        QString::fromLatin1(QUrl::toPercentEncoding(path, "/"))));
    if (parsed.Failure)
        qFatal("%s", qPrintable(parsed.Failure->CommandLine));
    return parsed.Address;
}

// The bytes of a file on this machine, named by the bytes of its path (a
// name that is not UTF-8 would not survive a QString).
std::optional<QByteArray> ReadRaw(const QByteArray &path)
{
    // A file that cannot be opened gives nullopt, which differs from the empty bytes of an empty
    // file. The tests rely on this to tell "gone" from "there, with nothing in it".
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray bytes, buffer(65536, Qt::Uninitialized);
    ssize_t count = 0;
    while ((count = ::read(fd, buffer.data(), size_t(buffer.size()))) > 0)
        bytes.append(buffer.constData(), count);
    ::close(fd);
    return bytes;
}

// The file's identity on disk, which a rename keeps and a copy does not; 0 when the path cannot be
// examined.
ino_t Inode(const QByteArray &path)
{
    struct stat status {};
    return ::stat(path.constData(), &status) == 0 ? status.st_ino : 0;
}

bool WriteNetrc(const QString &home, const QByteArray &text)
{
    return WriteBytes(home + u"/.netrc"_s, text);
}

// Comparing this with an empty QString, rather than testing the failure as a bool, makes a failed
// QCOMPARE print what the transport said.
QString Message(const MaybeFailure &failure)
{
    return failure ? failure->CommandLine : QString();
}

// Bytes an ASCII transfer or a careless copy would change.
QByteArray Page(qsizetype size, char fill)
{
    // The length is passed explicitly because the literal holds a NUL, where a plain C string
    // would end. The fill makes up the rest: Page(600, 'o') is these 23 bytes and 577 times 'o'. A
    // size below 23 adds no fill and still returns the 23 bytes.
    QByteArray bytes("<?php\r\necho 'casa';\r\x00\xff\xc3\xa9\n", 23);
    bytes += QByteArray(size - bytes.size(), fill);
    return bytes;
}

// Stops the server as a crash or a reboot would: pure-ftpd's stopped
// listener leaves each session's processes serving their connection, so
// they are ended too.
void StopWithSessions(FtpServer &server)
{
    // A pid file that is missing or unreadable gives 0 here. The search below is then skipped,
    // which matters because 0 is the parent /proc reports for the system's first process, and the
    // whole machine would count as this server's tree.
    const pid_t listener = ReadBytes(server.Path(u"ftpd.pid"_s)).trimmed().toInt();
    QList<pid_t> tree{listener};
    // Collects the listener's descendants at any depth. A pass can meet a child before its parent
    // has been added, so passes repeat until one adds nothing. This must happen before Stop():
    // once the listener is gone its children are given another parent and can no longer be traced
    // to it.
    for (bool grew = true; grew && listener > 0;) {
        grew = false;
        for (const QString &entry : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
            const pid_t pid = entry.toInt();
            // "pid (name) state ppid ...": the name may hold spaces, not ")".
            const QByteArray stat = ReadBytes(u"/proc/%1/stat"_s.arg(entry));
            // Counting from the last ")" keeps a name with spaces or brackets from shifting the
            // fields. For "42 (a) b) S 17 ..." the text after ") " is "S 17 ...", whose second
            // field is the parent, 17. Entries that are not processes have no number as their
            // name, so their pid is 0 and the check below drops them.
            const pid_t parent = stat.mid(stat.lastIndexOf(')') + 2).split(' ').value(1).toInt();
            if (pid > 0 && tree.contains(parent) && !tree.contains(pid)) {
                tree.append(pid);
                grew = true;
            }
        }
    }
    server.Stop();
    // The first element is the listener, which Stop() deals with, so only the descendants are
    // killed here.
    for (const pid_t pid : std::as_const(tree).sliced(1))
        ::kill(pid, SIGKILL);
    // SIGKILL takes effect some time after kill() returns, so this waits until the sessions have
    // ended, for at most 500 times 10 ms, or about 5 seconds. A process that has ended but has not
    // been reaped still answers kill(pid, 0); its state "Z" is what shows that it no longer serves
    // anything.
    for (int wait = 0; wait < 500
         && std::any_of(tree.begin() + 1, tree.end(),
                        [](pid_t pid) {
                            return ::kill(pid, 0) == 0 && !ReadBytes(u"/proc/%1/stat"_s.arg(pid)).contains(") Z ");
                        });
         ++wait)
        QThread::msleep(10);
}

// Written by the signal handler and read by the test, hence volatile sig_atomic_t, the type the
// language lets a handler store to.
volatile sig_atomic_t alarms = 0;

void CountAlarm(int)
{
    alarms = alarms + 1;
}

} // namespace

// QSKIP here skips every test in the class, so it is kept for a machine where the server is not
// available. A server that is available but has a problem fails the run instead of passing
// unnoticed.
void FtpTransportTest::initTestCase()
{
    m_server = std::make_unique<FtpServer>();
    if (m_server->Unavailable())
        QSKIP(qPrintable(m_server->Problem()));
    QVERIFY2(m_server->Problem().isEmpty(), qPrintable(m_server->Problem()));
    QVERIFY(m_home.isValid());
    QVERIFY(WriteNetrc(m_home.path(), "machine 127.0.0.1 login publisher password \"secret words\"\n"));
}

void FtpTransportTest::roundTrip_data()
{
    // Base and folder together must differ from row to row: the rows share one server, and each
    // expects its folder to be missing at the start.
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("base"); // the address's folder
    QTest::addColumn<QByteArray>("folder");
    QTest::addColumn<QByteArray>("name"); // of a page, besides page.php

    QTest::newRow("ftp, the login folder") << u"ftp"_s << u"/"_s << QByteArray("pasta") << QByteArray("casa.php");
    QTest::newRow("ftps, a folder under it")
        << u"ftps"_s << u"/site/"_s << QByteArray("pasta") << QByteArray("casa.php");
    // Spaces, URL syntax and a byte that is not UTF-8 go through as they are.
    QTest::newRow("ftp, names to escape")
        << u"ftp"_s << u"/my site #2/"_s << QByteArray("a pasta%20") << QByteArray("casa #1?%41 \xe9 .php");
    QTest::newRow("ftps, names to escape")
        << u"ftps"_s << u"/100% site/"_s << QByteArray("a?b") << QByteArray("s\xc3\xadtio;type=a.php");
}

void FtpTransportTest::roundTrip()
{
    QFETCH(QString, scheme);
    QFETCH(QString, base);
    QFETCH(QByteArray, folder);
    QFETCH(QByteArray, name);
    const PublishAddress address = Address(scheme, m_server->Port(), base);
    auto transport = MakeFtpTransport(address, {m_home.path(), m_server->Certificate(), {}});
    QVERIFY(transport->RenameReplaces());
    QCOMPARE(Message(transport->Connect()), QString());
    // Built from bytes, not from a QString, because one row's name holds \xe9 alone, which is not
    // valid UTF-8.
    const QByteArray onDisk = QFile::encodeName(m_server->Served()) + base.toUtf8() + folder + '/';

    // An empty path stands for the address's own folder. The login folder "/" exists from the
    // start, while any other base has to be reported as missing, without a failure, and then be
    // created before a folder can go inside it.
    if (base != u"/"_s) {
        const RemoteListing missingBase = transport->List({});
        QCOMPARE(Message(missingBase.Failure), QString());
        QVERIFY(missingBase.Missing);
        QCOMPARE(Message(transport->MakeFolder({})), QString());
    }
    const RemoteListing missing = transport->List(folder);
    QCOMPARE(Message(missing.Failure), QString());
    QVERIFY(missing.Missing);
    QVERIFY(missing.Entries.isEmpty());
    QCOMPARE(Message(transport->MakeFolder(folder)), QString());
    QCOMPARE(Message(transport->MakeFolder(folder)), QString()); // already there: fine
    const RemoteListing empty = transport->List(folder);
    QCOMPARE(Message(empty.Failure), QString());
    QVERIFY(!empty.Missing);
    QVERIFY(empty.Entries.isEmpty());

    // A first page, then a new one renamed over it.
    const QByteArray page = folder + "/page.php", part = folder + "/page.php.part";
    const QByteArray oldBytes = Page(600, 'o'), newBytes = Page(300000, 'n');
    QCOMPARE(Message(transport->Upload(part, oldBytes)), QString());
    QCOMPARE(Message(transport->Rename(part, page)), QString());
    QCOMPARE(ReadRaw(onDisk + "page.php"), oldBytes);
    // Starts at -1 so that a progress callback that is never called cannot pass for one that
    // reported a size. The last value heard has to be the full 300000.
    qint64 heard = -1;
    QCOMPARE(Message(transport->Upload(part, newBytes, [&heard](qint64 sent) { heard = sent; })), QString());
    QCOMPARE(heard, newBytes.size());
    QCOMPARE(ReadRaw(onDisk + "page.php.part"), newBytes);
    // The rename puts the uploaded file itself in place in one step: a
    // reader of the old page keeps reading the old bytes whole.
    const ino_t uploaded = Inode(onDisk + "page.php.part");
    // Opened before the rename, so the descriptor stays with the old file even after its name
    // points to the new one. Had the server written the new bytes into the old file, this reader
    // would see them.
    const int reader = ::open((onDisk + "page.php").constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(reader >= 0);
    QCOMPARE(Message(transport->Rename(part, page)), QString());
    QCOMPARE(Inode(onDisk + "page.php"), uploaded);
    // One byte longer than the old page, so that pread returns 600 only if the file still ends
    // there; with a buffer of exactly 600, a file that had grown would go unnoticed.
    QByteArray stillOld(oldBytes.size() + 1, '\0');
    QCOMPARE(::pread(reader, stillOld.data(), size_t(stillOld.size()), 0), ssize_t(oldBytes.size()));
    ::close(reader);
    QCOMPARE(stillOld.left(oldBytes.size()), oldBytes);
    QCOMPARE(ReadRaw(onDisk + "page.php"), newBytes);
    QVERIFY(!ReadRaw(onDisk + "page.php.part"));

    // The other name, an empty file and a subfolder, listed with their sizes.
    QCOMPARE(Message(transport->Upload(folder + '/' + name, oldBytes.left(100))), QString());
    QCOMPARE(Message(transport->Upload(folder + "/empty.php", {})), QString());
    QCOMPARE(Message(transport->MakeFolder(folder + "/sub")), QString());
    QCOMPARE(ReadRaw(onDisk + name), oldBytes.left(100));
    QCOMPARE(ReadRaw(onDisk + "empty.php"), QByteArray(""));
    RemoteListing listing = transport->List(folder);
    QCOMPARE(Message(listing.Failure), QString());
    QVERIFY(!listing.Missing);
    // The order of a listing is not relied on, so both sides are sorted by name. The expected list
    // needs it too, as the row's own name moves: "casa.php" comes first, but "s\xc3\xad..." comes
    // after "sub".
    std::sort(listing.Entries.begin(), listing.Entries.end(),
              [](const RemoteEntry &a, const RemoteEntry &b) { return a.Name < b.Name; });
    QList<std::tuple<QByteArray, qint64, bool>> entries;
    // A folder's size is whatever the server's file system makes of it, so it is replaced by -1
    // and only files are compared by size.
    for (const RemoteEntry &entry : std::as_const(listing.Entries))
        entries.append({entry.Name, entry.Folder ? -1 : entry.Size, entry.Folder});
    QList<std::tuple<QByteArray, qint64, bool>> expected{
        {name, 100, false}, {"empty.php", 0, false}, {"page.php", newBytes.size(), false}, {"sub", -1, true}};
    std::sort(expected.begin(), expected.end());
    QCOMPARE(entries, expected);

    QCOMPARE(Message(transport->Remove(page)), QString());
    QCOMPARE(Message(transport->Remove(folder + '/' + name)), QString());
    QVERIFY(!ReadRaw(onDisk + "page.php"));
    QVERIFY(!ReadRaw(onDisk + name));
    QCOMPARE(ReadRaw(onDisk + "empty.php"), QByteArray(""));
}

void FtpTransportTest::passwords_data()
{
    // Null and empty mean different things in these columns, so a row must use QByteArray() or
    // QString() for "none". The expected failure is the exception: it is tested with isEmpty().
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QByteArray>("netrc"); // null: no .netrc
    QTest::addColumn<bool>("asks"); // whether the password is asked for
    QTest::addColumn<QString>("answer"); // null: the person declines
    QTest::addColumn<QString>("failure"); // part of the message; empty: logged in
    const QByteArray other = "machine 127.0.0.2 login publisher password \"secret words\"\n";

    QTest::newRow("netrc") << u"ftp"_s << QByteArray("machine 127.0.0.1 login publisher password \"secret words\"\n")
                           << false << QString() << QString();
    // Entries for other users and hosts, and a macro's lines, are passed by.
    QTest::newRow("netrc, among others") << u"ftps"_s
                                         << QByteArray(
                                                "machine 127.0.0.1 login someone password \"secret words\"\n"
                                                "macdef init\nmachine 127.0.0.1 login publisher password no\n\n"
                                                "machine example.com\n\tlogin publisher\n\tpassword no\n"
                                                "machine 127.0.0.1\n  login publisher\n  password \"secret words\"\n")
                                         << false << QString() << QString();
    QTest::newRow("netrc default") << u"ftp"_s << other + "default login publisher password \"secret\\ words\"\n"
                                   << false << QString() << QString();
    QTest::newRow("asked, no netrc") << u"ftp"_s << QByteArray() << true << u"secret words"_s << QString();
    QTest::newRow("asked, another host in netrc") << u"ftps"_s << other << true << u"secret words"_s << QString();
    QTest::newRow("asked, another user in netrc")
        << u"ftp"_s << QByteArray("machine 127.0.0.1 login someone password \"secret words\"\n") << true
        << u"secret words"_s << QString();
    QTest::newRow("declined") << u"ftp"_s << other << true << QString() << u"/.netrc\", and none could be asked for"_s;
    QTest::newRow("wrong in netrc") << u"ftp"_s
                                    << QByteArray("machine 127.0.0.1 login publisher password \"wrong words\"\n")
                                    << false << QString() << u"the server refused the user name or password"_s;
    // The rest of the line would go to the server as a command of its own.
    QTest::newRow("asked, with a line break") << u"ftp"_s << QByteArray() << true << u"secret words\r\nDELE x"_s
                                              << u"the password holds a line break or NUL, which FTP cannot send"_s;
    QTest::newRow("wrong, asked") << u"ftps"_s << QByteArray() << true << u"wrong words"_s
                                  << u"the server refused the user name or password"_s;
}

void FtpTransportTest::passwords()
{
    QFETCH(QString, scheme);
    QFETCH(QByteArray, netrc);
    QFETCH(bool, asks);
    QFETCH(QString, answer);
    QFETCH(QString, failure);
    // A home of its own for each row, so that neither the shared .netrc nor another row's can
    // supply the password.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    if (!netrc.isNull())
        QVERIFY(WriteNetrc(home.path(), netrc));
    QStringList prompts;
    const auto ask = [&](const QString &prompt) -> std::optional<QString> {
        prompts.append(prompt);
        return answer.isNull() ? std::nullopt : std::optional<QString>(answer);
    };
    const PublishAddress address = Address(scheme, m_server->Port());
    auto transport = MakeFtpTransport(address, {home.path(), m_server->Certificate(), ask});
    const QString message = Message(transport->Connect());
    // Compares the whole list, so it also catches asking twice, or asking when .netrc already had
    // an answer.
    QCOMPARE(prompts, asks ? QStringList{u"Password for publisher@127.0.0.1:"_s} : QStringList());
    if (failure.isEmpty()) {
        QCOMPARE(message, QString());
        // An upload shows that the session is usable, beyond Connect() having reported no failure.
        QCOMPARE(Message(transport->Upload("logged-in.php", "yes")), QString());
        return;
    }
    QVERIFY2(message.startsWith(u"cannot log in to \"%1\": "_s.arg(address.Text())), qPrintable(message));
    QVERIFY2(message.contains(failure), qPrintable(message));
    // Both the right and the wrong passwords in the rows contain "words", so this finds a password
    // leaking into the message. New rows should keep that word in the password and out of the
    // expected text.
    QVERIFY2(!message.contains(u"words"_s), qPrintable(message));
}

void FtpTransportTest::connectFailures_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<bool>("listening");
    QTest::addColumn<QString>("caFile"); // "server": the server's certificate
    QTest::addColumn<QString>("failure");

    // The server's certificate is its own: the system does not know it.
    QTest::newRow("ftps, certificate not trusted")
        << u"ftps"_s << true << QString() << u"the server's certificate is not trusted"_s;
    QTest::newRow("ftps, no such authorities file")
        << u"ftps"_s << true << u"/nonexistent/ca.pem"_s << u"the certificate authorities cannot be read"_s;
    QTest::newRow("ftp, connection refused")
        << u"ftp"_s << false << u"server"_s << u"the server refused the connection"_s;
    QTest::newRow("ftps, connection refused")
        << u"ftps"_s << false << u"server"_s << u"the server refused the connection"_s;
}

void FtpTransportTest::connectFailures()
{
    QFETCH(QString, scheme);
    QFETCH(bool, listening);
    QFETCH(QString, caFile);
    QFETCH(QString, failure);
    // For the rows that expect a refusal, FreePort() supplies a port on which the shared server is
    // not listening.
    const PublishAddress address = Address(scheme, listening ? m_server->Port() : FreePort());
    auto transport =
        MakeFtpTransport(address, {m_home.path(), caFile == u"server"_s ? m_server->Certificate() : caFile, {}});
    const MaybeFailure connected = transport->Connect();
    QVERIFY(connected);
    QCOMPARE(connected->Kind, FailureKind::Work);
    QVERIFY2(connected->CommandLine.startsWith(u"cannot log in to \"%1\": %2"_s.arg(address.Text(), failure)),
             qPrintable(connected->CommandLine));
    QVERIFY2(!connected->CommandLine.contains(u"words"_s), qPrintable(connected->CommandLine));
}

void FtpTransportTest::operationFailures_data()
{
    // The failure column holds only what follows the quoted address, as the address has the
    // server's port in it and is filled in when the row runs.
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("failure"); // after the file's address

    // "locked" belongs to root, read-only to the server's user; "closed"
    // cannot even be read.
    QTest::newRow("upload into a read-only folder") << u"ftp"_s << u"upload"_s << QByteArray("locked/page.php")
                                                    << u": permission denied; the server replied \"553 "_s;
    QTest::newRow("ftps, upload into a read-only folder") << u"ftps"_s << u"upload"_s << QByteArray("locked/page.php")
                                                          << u": permission denied; the server replied \"553 "_s;
    QTest::newRow("folder in a read-only folder")
        << u"ftp"_s << u"folder"_s << QByteArray("locked/sub")
        << u": no such file, or permission denied; the server replied \"550 "_s;
    QTest::newRow("list an unreadable folder") << u"ftp"_s << u"list"_s << QByteArray("closed")
                                               << u": no such file, or permission denied; the server replied \"550 "_s;
    QTest::newRow("rename a missing file") << u"ftp"_s << u"rename"_s << QByteArray("missing.php") << QString();
    QTest::newRow("remove a missing file") << u"ftps"_s << u"remove"_s << QByteArray("missing.php")
                                           << u": no such file, or permission denied; the server replied \"550 "_s;
    QTest::newRow("a line break in a name") << u"ftp"_s << u"upload"_s << QByteArray("page.php\r\nDELE x")
                                            << u": FTP cannot send a name holding control characters"_s;
}

void FtpTransportTest::operationFailures()
{
    QFETCH(QString, scheme);
    QFETCH(QString, operation);
    QFETCH(QByteArray, path);
    QFETCH(QString, failure);
    // The folders are made by each row and the results of mkdir ignored, since from the second row
    // on they already exist.
    const QByteArray served = QFile::encodeName(m_server->Served());
    ::mkdir((served + "/locked").constData(), 0755); // root's: the server's user only reads
    ::mkdir((served + "/closed").constData(), 0700);
    const PublishAddress address = Address(scheme, m_server->Port());
    auto transport = MakeFtpTransport(address, {m_home.path(), m_server->Certificate(), {}});
    QCOMPARE(Message(transport->Connect()), QString());
    MaybeFailure failed;
    QString verb;
    if (operation == u"upload"_s) {
        failed = transport->Upload(path, "bytes");
        verb = u"cannot upload"_s;
    } else if (operation == u"folder"_s) {
        failed = transport->MakeFolder(path);
        verb = u"cannot create the folder"_s;
    } else if (operation == u"list"_s) {
        const RemoteListing listing = transport->List(path);
        // An unreadable folder must be a failure and not Missing. Both can draw the same 550
        // reply, and a caller told "missing" would go on to create a folder that is there.
        QVERIFY(!listing.Missing);
        failed = listing.Failure;
        verb = u"cannot list"_s;
    } else if (operation == u"rename"_s) {
        failed = transport->Rename(path, "renamed.php");
        verb = u"cannot rename"_s;
        // A rename's message names two addresses, cannot rename "A" to "B": and the reason, so its
        // ending is put together here instead of in the row.
        failure = u" to \""_s + address.TextOf("renamed.php")
            + u"\": no such file, or permission denied; the server replied \"550 "_s;
    } else {
        failed = transport->Remove(path);
        verb = u"cannot remove"_s;
    }
    QVERIFY(failed);
    QCOMPARE(failed->Kind, FailureKind::Work);
    // The path is escaped because one row's name holds a line break, which the message must show
    // in escaped form. Passing the three texts in a single arg() call keeps a "%" in one of them
    // from being read as a place marker.
    const QString expected = u"%1 \"%2\"%3"_s.arg(verb, Escaped(address.TextOf(path)), failure);
    QVERIFY2(failed->CommandLine.startsWith(expected), qPrintable(failed->CommandLine + u"\nnot: "_s + expected));
    // Nothing may have reached the read-only folder, whichever operation was refused.
    QCOMPARE(Entries(m_server->Served() + u"/locked"_s), QStringList());
    // The connection serves on after a refusal.
    QCOMPARE(Message(transport->Upload("after-" + scheme.toUtf8() + ".php", "after")), QString());
    QCOMPARE(ReadBytes(m_server->Served() + u"/after-"_s + scheme + u".php"_s), QByteArray("after"));
}

void FtpTransportTest::serverStopped_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<bool>("during"); // stopped while a file goes up, or between files
    QTest::addColumn<QString>("failure");
    QTest::newRow("ftp, between files") << u"ftp"_s << false << u"the server refused the connection"_s;
    QTest::newRow("ftps, between files") << u"ftps"_s << false << u"the server refused the connection"_s;
    QTest::newRow("ftp, during a file") << u"ftp"_s << true << u"the connection was dropped"_s;
    QTest::newRow("ftps, during a file") << u"ftps"_s << true << u"the connection was dropped"_s;
}

void FtpTransportTest::serverStopped()
{
    QFETCH(QString, scheme);
    QFETCH(bool, during);
    QFETCH(QString, failure);
    // The login still comes from the shared .netrc, whose entries go by host and not by port.
    FtpServer server; // its own, to stop
    QVERIFY2(server.Problem().isEmpty(), qPrintable(server.Problem()));
    const PublishAddress address = Address(scheme, server.Port());
    auto transport = MakeFtpTransport(address, {m_home.path(), server.Certificate(), {}});
    QCOMPARE(Message(transport->Connect()), QString());
    QCOMPARE(Message(transport->Upload("first.php", "first")), QString());
    if (!during)
        StopWithSessions(server);
    // Already true for the rows stopped between files, so the callback leaves the server alone
    // there. In the other rows it stops the server once, on the first report above 1 MiB, with
    // most of the 32 MiB still to send. The transfer waits inside the callback until the sessions
    // have ended.
    bool stopped = !during;
    const MaybeFailure failed = transport->Upload("second.php", Page(32 * 1024 * 1024, 's'), [&](qint64 sent) {
        if (!stopped && sent > 1024 * 1024) {
            StopWithSessions(server);
            stopped = true;
        }
    });
    // Without this, an upload that failed before reaching 1 MiB, for some other reason, could pass
    // as the dropped connection.
    QVERIFY(stopped);
    QVERIFY(failed);
    QCOMPARE(failed->Kind, FailureKind::Work);
    QVERIFY2(failed->CommandLine.startsWith(u"cannot upload \"%1\": %2"_s.arg(address.TextOf("second.php"), failure)),
             qPrintable(failed->CommandLine));
    QCOMPARE(ReadBytes(server.Served() + u"/first.php"_s), QByteArray("first"));
}

void FtpTransportTest::signalsDuringUpload_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::newRow("ftp") << u"ftp"_s;
    QTest::newRow("ftps") << u"ftps"_s;
}

void FtpTransportTest::signalsDuringUpload()
{
    QFETCH(QString, scheme);
    const PublishAddress address = Address(scheme, m_server->Port());
    auto transport = MakeFtpTransport(address, {m_home.path(), m_server->Certificate(), {}});
    // The program catches SIGINT and SIGTERM without SA_RESTART, so a system
    // call under way fails with EINTR; here a signal comes every millisecond.
    struct sigaction action {
    }, previous{};
    // The braces above zero sa_flags, so SA_RESTART is off and interrupted calls return EINTR
    // instead of being resumed by the system.
    action.sa_handler = CountAlarm;
    sigemptyset(&action.sa_mask);
    QCOMPARE(::sigaction(SIGALRM, &action, &previous), 0);
    // The fields are seconds and microseconds: the first alarm after 1000 µs, then one every 1000
    // µs. An all-zero value disarms the timer.
    const itimerval every{{0, 1000}, {0, 1000}}, never{};
    alarms = 0;
    ::setitimer(ITIMER_REAL, &every, nullptr);
    const QByteArray bytes = Page(8 * 1024 * 1024, 'b');
    // Results are only stored while the timer runs. QCOMPARE returns from the function when it
    // fails, which would leave the alarms going and the handler installed for later tests.
    // Afterwards the timer is stopped before the old handler returns, because SIGALRM's default
    // action ends the process.
    const QString connected = Message(transport->Connect());
    const QByteArray name = "interrupted-" + scheme.toUtf8() + ".php";
    const QString uploaded = Message(transport->Upload(name, bytes));
    const RemoteListing listing = transport->List({});
    ::setitimer(ITIMER_REAL, &never, nullptr);
    ::sigaction(SIGALRM, &previous, nullptr);
    QCOMPARE(connected, QString());
    QCOMPARE(uploaded, QString());
    QCOMPARE(Message(listing.Failure), QString());
    // Shows that signals did arrive; otherwise the test would pass without having interrupted
    // anything.
    QVERIFY(alarms > 0);
    QCOMPARE(ReadBytes(m_server->Served() + u'/' + QString::fromUtf8(name)), bytes);
}

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(FtpTransportTest)
#include "test_ftptransport.moc"
