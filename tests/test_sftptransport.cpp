/*
 * Drives the SFTP transport through logins, uploads, renames, listings and failures against a real
 * sshd that each test starts for itself, and checks the outcome in the folder that server serves.
 * A test starts the server, fills a Login with copies of its keys, changes what the data row asks
 * for, and then calls Connect, which must succeed before file calls can. Results pass through
 * Message, so that a failed comparison prints the transport's own reason. Server, login, guards
 * and transport are locals undone in reverse order, even when a check returns early. The
 * process-wide state, SSH_AUTH_SOCK and the alarm timer, is put back by scope guards.
 */
#include "publishservers.h"
#include "testsupport.h"

#include "publish/transports_p.h"

#include <QDirIterator>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/time.h>

using namespace Qt::StringLiterals;
using namespace publishservers;

// The SFTP transport against OpenSSH's sshd on 127.0.0.1, logging in from a
// home folder of the test's own (its .ssh holding the key and known_hosts),
// never the user's.
class SftpTransportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Qt Test calls a slot once for each row its _data slot adds. The server and login are locals
    // of the slot, so no row sees files left by another.
    void roundTrip_data();
    void roundTrip();
    void connect_data();
    void connect();
    void failures_data();
    void failures();
    void signalsDoNotBreakAnUpload();
    void homeFolder();
    void hostKeyOfTheKnownType_data();
    void hostKeyOfTheKnownType();
};

namespace {

// A home folder whose .ssh has the server's user key and known_hosts.
struct Login {
    // Deleted together with the struct, while Value() hands out just its path: a Login has to
    // outlive the Connect that reads the key and known_hosts.
    QTemporaryDir home;
    QString Ssh(const QString &name) const { return home.filePath(u".ssh/"_s + name); }
    // Gives the home folder alone and leaves the other two members empty, so the key has to come
    // from .ssh or from an agent.
    TransportLogin Value() const { return {home.path(), {}, {}}; }
};

// Expects a fresh Login: mkdir fails on an existing folder and QFile::copy does not overwrite, so
// a second call on the same one returns false. The chain stops at the first step that fails.
bool SetUp(Login &login, const SshServer &server)
{
    // The private key is cut down to its owner because OpenSSH's tools, ssh-add among them, refuse
    // a key that others can read.
    return login.home.isValid() && QDir(login.home.path()).mkdir(u".ssh"_s)
        && QFile::copy(server.UserKey(), login.Ssh(u"id_ed25519"_s))
        && QFile::setPermissions(login.Ssh(u"id_ed25519"_s), QFile::ReadOwner | QFile::WriteOwner)
        && QFile::copy(server.UserKey() + u".pub"_s, login.Ssh(u"id_ed25519.pub"_s))
        && QFile::copy(server.KnownHosts(), login.Ssh(u"known_hosts"_s));
}

// An address that does not parse is returned all the same, after a warning that tells why the
// checks after it fail.
PublishAddress AddressOf(const QString &url)
{
    const ParsedPublishAddress parsed = ParsePublishUrl(url);
    if (parsed.Failure)
        qWarning("%s: %s", qPrintable(url), qPrintable(parsed.Failure->CommandLine));
    return parsed.Address;
}

// Success becomes an empty string, so comparing with QString() both checks for success and shows
// the failure's text when there is one.
QString Message(const MaybeFailure &failure)
{
    return failure ? failure->CommandLine : QString();
}

// Opens the file by its raw bytes, since QFile takes a QString, which cannot carry a name that is
// not UTF-8. Returns a null array when the file cannot be opened and an empty, non-null one for an
// empty file.
QByteArray ReadRaw(const QByteArray &path)
{
    QByteArray bytes;
    const int fd = open(path.constData(), O_RDONLY | O_CLOEXEC);
    char buffer[65536];
    // The test of fd comes first, so a failed open never reaches read. The loop ends at the end of
    // the file (0) or on an error (-1), keeping the bytes read until then.
    for (ssize_t got; fd >= 0 && (got = read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, got);
    if (fd >= 0)
        close(fd);
    // Nothing is appended for an empty file, which leaves bytes null; the literal turns that into
    // empty but not null.
    return fd >= 0 ? (bytes.isNull() ? ""_ba : bytes) : QByteArray();
}

// A fresh ed25519 key pair at path (and path.pub), with passphrase.
bool MakeKey(const QString &path, const QString &passphrase = {})
{
    // The passphrase is passed even when empty, because without -N ssh-keygen would ask for one.
    // It would also ask before overwriting a file, so callers make sure that path is free.
    return Run(Program(u"ssh-keygen"_s),
               {u"-q"_s, u"-t"_s, u"ed25519"_s, u"-N"_s, passphrase, u"-C"_s, u"test"_s, u"-f"_s, path});
}

// The processes below pid: sshd serves each connection from a child of its
// own, which lives on when the listening one is stopped.
QList<pid_t> Descendants(pid_t pid)
{
    // Works in two passes: first a map from each process to its parent, read from /proc, then a
    // walk down from pid through that map. The result leaves out pid itself, and it is a snapshot:
    // a process started later is not in it.
    QList<pid_t> found;
    QDirIterator processes(u"/proc"_s, QDir::Dirs | QDir::NoDotAndDotDot);
    QHash<pid_t, pid_t> parents;
    while (processes.hasNext()) {
        const QString path = processes.next();
        // /proc also has folders that are not processes, such as sys; their names are not numbers
        // and are skipped.
        bool number = false;
        const pid_t child = processes.fileName().toInt(&number);
        if (!number)
            continue;
        // "pid (name) state ppid ...": the name may hold spaces and parentheses.
        const QByteArray stat = ReadBytes(path + u"/stat"_s);
        // Cutting after the last ")" leaves the state first and the parent second: "41 (sshd) S 40
        // 41" gives "S", "40", "41", so 41 is filed under 40. An empty stat splits into a single
        // field and is passed over below.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            parents.insert(child, fields[1].toInt());
    }
    // Holds the processes whose children are still to be looked for. With 10 the parent of 11, and
    // 11 of 12, taking 10 finds 11, and taking 11 then finds 12.
    QList<pid_t> parentsToSee{pid};
    while (!parentsToSee.isEmpty()) {
        const pid_t parent = parentsToSee.takeLast();
        for (auto entry = parents.cbegin(); entry != parents.cend(); ++entry) {
            if (entry.value() == parent) {
                found << entry.key();
                parentsToSee << entry.key();
            }
        }
    }
    return found;
}

// Kills the server outright, the connection's own process first.
void KillServer(SshServer &server)
{
    // The pid file is read and the children are collected while the listener still runs. Once it
    // ends, its children get another parent and can no longer be found from its pid.
    const pid_t listener = ReadBytes(server.Path(u"sshd.pid"_s)).trimmed().toInt();
    // A pid file that is missing or holds no number gives 0. On Linux the first processes have
    // parent 0, so walking down from there would collect nearly every process on the machine for
    // the kill below.
    if (listener > 0) {
        for (const pid_t child : Descendants(listener))
            kill(child, SIGKILL);
    }
    server.Stop();
}

} // namespace

// Runs once, before the first test. Later on, the agent rows of connect() are what sets the
// variable, and their guard unsets it again.
void SftpTransportTest::initTestCase()
{
    // The user's agent and its keys stay out of it.
    qunsetenv("SSH_AUTH_SOCK");
}

void SftpTransportTest::roundTrip_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("page") << "casa-em-itu.php"_ba
                          << "<?php echo 'casa'; ?>\n"_ba;
    // Bytes a text transfer would change: CR LF, a lone CR, NUL, high bytes.
    QTest::newRow("binary") << "bytes.php"_ba << QByteArray("<?php\r\necho;\r\x00\xff\xc3\xa9\n", 19);
    // A file of no bytes is still created on the server, but no progress is reported for it, which
    // roundTrip() checks separately.
    QTest::newRow("empty") << "empty.php"_ba << QByteArray("");
    // Several pieces handed to libssh2, each several packets.
    QByteArray big(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    // The first term repeats every 256 bytes and the second moves on every 251, so a piece dropped
    // or written at the wrong place shows. Byte 0 is 0, and byte 256 is 1: 1792 leaves 0 in the
    // low byte, plus 256 / 251 = 1.
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char(i * 7 + i / 251);
    QTest::newRow("several megabytes") << "big.php"_ba << big;
    QTest::newRow("name not UTF-8") << "caf\xe9 \xff.php"_ba
                                    << "latin-1\n"_ba;
}

// Up under a temporary name, renamed, listed, checked on the server's disk,
// removed: as publish sends every file, in a folder it makes (twice, the
// second time finding it there).
void SftpTransportTest::roundTrip()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, bytes);
    SshServer server;
    // A server that is not available on this machine skips the test, while one that is available
    // but reports a problem fails it. Problem() holds the text for both.
    if (server.Unavailable())
        QSKIP(qPrintable(server.Problem()));
    QVERIFY2(server.Problem().isEmpty(), qPrintable(server.Problem()));
    Login login;
    QVERIFY(SetUp(login, server));
    // A file the transport did not put there: it has to appear in the listing and still be
    // unchanged at the end.
    QVERIFY(WriteBytes(server.Served() + u"/foreign.txt"_s, "someone else's\n"));

    const std::unique_ptr<Transport> transport = MakeSftpTransport(AddressOf(server.Url()), login.Value());
    QCOMPARE(Message(transport->Connect()), QString());
    // Publishing must not count on a rename to overwrite: the "rename onto" row of failures()
    // shows this server refusing one.
    QVERIFY(!transport->RenameReplaces());
    // A folder that is not there is an answer, not a failure: Failure stays empty and Missing is
    // set, which tells it from a listing that went wrong.
    const RemoteListing missing = transport->List("chacaras");
    QCOMPARE(Message(missing.Failure), QString());
    QVERIFY(missing.Missing);
    QCOMPARE(Message(transport->MakeFolder("chacaras")), QString());
    QCOMPARE(Message(transport->MakeFolder("chacaras")), QString());

    const QByteArray path = "chacaras/" + name, temporary = path + ".part";
    // Starts below 0 so that a first report of 0 would also count as progress. Reports must grow
    // strictly and end at the full size, 22 for the "page" row. With no bytes to send there is no
    // report and this stays -1.
    qint64 reported = -1;
    QCOMPARE(Message(transport->Upload(temporary, bytes,
                                       [&](qint64 sent) {
                                           QVERIFY(sent > reported);
                                           reported = sent;
                                       })),
             QString());
    QCOMPARE(reported, bytes.isEmpty() ? -1 : bytes.size());
    QCOMPARE(Message(transport->Rename(temporary, path)), QString());

    // By its bytes: a name that is not UTF-8 has no QString.
    const QByteArray served = QFile::encodeName(server.Served()) + "/chacaras/" + name;
    QCOMPARE(ReadRaw(served), bytes);
    const RemoteListing listing = transport->List("chacaras");
    QCOMPARE(Message(listing.Failure), QString());
    QVERIFY(!listing.Missing);
    // One entry means that the temporary name went with the rename, and that "." and ".." are not
    // passed on.
    QCOMPARE(listing.Entries.size(), 1);
    QCOMPARE(listing.Entries[0].Name, name);
    QCOMPARE(listing.Entries[0].Size, bytes.size());
    QVERIFY(!listing.Entries[0].Folder);
    // The empty path stands for the folder of the address itself. It holds chacaras and
    // foreign.txt, whose 15 bytes are the one size compared; a folder's size is left unchecked.
    const RemoteListing root = transport->List("");
    QCOMPARE(Message(root.Failure), QString());
    QCOMPARE(root.Entries.size(), 2);
    for (const RemoteEntry &entry : root.Entries) {
        QCOMPARE(entry.Folder, entry.Name == "chacaras");
        if (!entry.Folder)
            QCOMPARE(entry.Size, 15);
    }

    QCOMPARE(Message(transport->Remove(path)), QString());
    // ENOENT is asked for because access also fails for other reasons, such as a folder that
    // cannot be entered, and those would not prove the file gone. errno is read before another
    // call can change it.
    QVERIFY(access(served.constData(), F_OK) != 0 && errno == ENOENT);
    QCOMPARE(Entries(server.Served()), (QStringList{u"chacaras"_s, u"foreign.txt"_s}));
    QCOMPARE(ReadBytes(server.Served() + u"/foreign.txt"_s), "someone else's\n"_ba);
}

void SftpTransportTest::connect_data()
{
    // The name of a change that connect() makes before logging in. A name that matches none of its
    // branches, as the empty one does, leaves the login as SetUp made it, so a new row needs a
    // branch there too.
    QTest::addColumn<QString>("setup");
    // The words the failure must hold ("%1": the host key's fingerprint,
    // "%2": the user); none when the login must succeed.
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("known host") << u""_s << QStringList{};
    QTest::newRow("hashed known_hosts") << u"hash known_hosts"_s << QStringList{};
    QTest::newRow("key without .pub") << u"no .pub"_s << QStringList{};
    QTest::newRow("other lines before") << u"other lines"_s << QStringList{};
    QTest::newRow("host by name") << u"by name"_s << QStringList{};
    QTest::newRow("key in ssh-agent only") << u"agent"_s << QStringList{};
    QTest::newRow("ssh-agent without the key") << u"empty agent"_s << QStringList{};
    QTest::newRow("unknown host key") << u"empty known_hosts"_s
                                      << QStringList{u"unknown"_s, u"SHA256:%1"_s, u"ssh-keyscan -p"_s};
    QTest::newRow("no known_hosts") << u"no known_hosts"_s << QStringList{u"unknown"_s, u"SHA256:%1"_s};
    QTest::newRow("changed host key") << u"other host key"_s << QStringList{u"CHANGED"_s, u"SHA256:%1"_s};
    QTest::newRow("key not authorized") << u"other user key"_s << QStringList{u"refused"_s, u"%2"_s, u"id_ed25519"_s};
    QTest::newRow("key needs a passphrase")
        << u"locked user key"_s << QStringList{u"refused"_s, u"%2"_s, u"passphrase"_s};
    QTest::newRow("no key") << u"no user key"_s << QStringList{u"refused"_s, u"%2"_s, u"no key"_s};
    QTest::newRow("connection refused") << u"free port"_s << QStringList{u"cannot connect"_s, u"refused"_s};
    QTest::newRow("unknown host") << u"unknown host"_s
                                  << QStringList{u"cannot find the server"_s, u"nowhere.invalid"_s};
}

// Connect checks the host key before anything else, and fails without
// touching a file when it is unknown or changed, the key is refused, or
// the server cannot be reached.
void SftpTransportTest::connect()
{
    QFETCH(QString, setup);
    QFETCH(QStringList, expected);
    SshServer server;
    if (server.Unavailable())
        QSKIP(qPrintable(server.Problem()));
    QVERIFY2(server.Problem().isEmpty(), qPrintable(server.Problem()));
    Login login;
    QVERIFY(SetUp(login, server));
    QString url = server.Url();
    QProcess agent;
    // Declared after agent, so it runs while the process object still exists, also when a check or
    // a skip returns early. Rows that started no agent pass through it too, where terminate has
    // nothing to stop.
    const auto noAgent = qScopeGuard([&agent] {
        qunsetenv("SSH_AUTH_SOCK");
        agent.terminate();
        agent.waitForFinished();
    });
    const QString knownHosts = login.Ssh(u"known_hosts"_s), key = login.Ssh(u"id_ed25519"_s);
    if (setup == u"hash known_hosts") {
        QVERIFY(Run(Program(u"ssh-keygen"_s), {u"-q"_s, u"-H"_s, u"-f"_s, knownHosts}));
        // Hashed entries start with "|1|": without this check the row could pass on a file still
        // in plain text.
        QVERIFY(ReadBytes(knownHosts).startsWith("|1|"));
    } else if (setup == u"no .pub") {
        QVERIFY(QFile::remove(key + u".pub"_s));
    } else if (setup == u"other lines") {
        // Lines libssh2 cannot read, and this host at other ports.
        QVERIFY(WriteBytes(knownHosts,
                           "@cert-authority *.example.com ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIB\n"
                           "127.0.0.1 sk-ssh-ed25519@openssh.com AAAAGnNrLXNzaC1lZDI1NTE5QG9wZW5zc2guY29t\n"
                           "# a comment\n\n"
                               + ReadBytes(server.KnownHosts())));
    } else if (setup == u"by name") {
        // The name is changed both here and in the address, so known_hosts has to be searched for
        // the host as written. A search for the address it resolves to would find nothing and call
        // the key unknown.
        QVERIFY(WriteBytes(knownHosts, ReadBytes(server.KnownHosts()).replace("127.0.0.1", "localhost")));
        url.replace(u"@127.0.0.1:"_s, u"@localhost:"_s);
    } else if (setup == u"agent" || setup == u"empty agent") {
        if (Program(u"ssh-agent"_s).isEmpty() || Program(u"ssh-add"_s).isEmpty())
            QSKIP("ssh-agent is not installed");
        const QString socket = login.home.filePath(u"agent"_s);
        // -D keeps the agent in the foreground, so that it stays this QProcess's child and the
        // guard can end it; -a puts the socket at a path known beforehand.
        agent.start(Program(u"ssh-agent"_s), {u"-D"_s, u"-a"_s, socket});
        QVERIFY(agent.waitForStarted());
        // A started process need not have made its socket yet, and ssh-add would fail without it.
        QTRY_VERIFY(QFileInfo::exists(socket));
        qputenv("SSH_AUTH_SOCK", QFile::encodeName(socket));
        // With the key loaded and its files removed, the agent is the one way left to log in. The
        // "empty agent" row keeps the files instead, so an agent without keys must not stop the
        // transport from using them.
        if (setup == u"agent") {
            // Started after the variable is set, so it inherits it and loads the key into this
            // agent.
            QProcess add;
            add.start(Program(u"ssh-add"_s), {u"-q"_s, key});
            QVERIFY(add.waitForFinished() && add.exitCode() == 0);
            QVERIFY(QFile::remove(key) && QFile::remove(key + u".pub"_s));
        }
    } else if (setup == u"empty known_hosts") {
        QVERIFY(WriteBytes(knownHosts, ""));
    } else if (setup == u"no known_hosts") {
        QVERIFY(QFile::remove(knownHosts));
    } else if (setup == u"other host key") {
        QVERIFY(MakeKey(login.home.filePath(u"other_host"_s)));
        const QByteArray other = ReadBytes(login.home.filePath(u"other_host.pub"_s));
        // A valid key of the same type is filed under this very host and port, so the server's own
        // key contradicts the entry. With no entry it would merely be unknown.
        QVERIFY(WriteBytes(knownHosts, "[127.0.0.1]:" + QByteArray::number(server.Port()) + ' ' + other));
    } else if (setup == u"other user key") {
        QVERIFY(QFile::remove(key) && QFile::remove(key + u".pub"_s));
        QVERIFY(MakeKey(key));
    } else if (setup == u"locked user key") {
        // The old pair goes first, so that the locked key is the one key file left in .ssh. It is
        // an Ed25519 key as well, whatever its file name says.
        QVERIFY(QFile::remove(key) && QFile::remove(key + u".pub"_s));
        QVERIFY(MakeKey(login.Ssh(u"id_rsa"_s), u"secret words"_s));
    } else if (setup == u"no user key") {
        QVERIFY(QFile::remove(key) && QFile::remove(key + u".pub"_s));
    } else if (setup == u"free port") {
        // Nothing is expected to listen on a free port, so the connection itself is refused,
        // before any host key is seen.
        url = u"sftp://%1@127.0.0.1:%2%3/"_s.arg(server.User()).arg(FreePort()).arg(server.Served());
    } else if (setup == u"unknown host") {
        url = u"sftp://%1@nowhere.invalid%2/"_s.arg(server.User(), server.Served());
    }

    const std::unique_ptr<Transport> transport = MakeSftpTransport(AddressOf(url), login.Value());
    const QString message = Message(transport->Connect());
    if (expected.isEmpty()) {
        QCOMPARE(message, QString());
        // A listing after the login shows that the SFTP session works too, not just the
        // authentication.
        QCOMPARE(Message(transport->List("").Failure), QString());
        return;
    }
    for (const QString &words : std::as_const(expected)) {
        // Uses replace rather than arg, because words without a placeholder are fine here, while
        // arg would print a warning for them.
        const QString word = QString(words).replace(u"%1"_s, server.HostKeySha256()).replace(u"%2"_s, server.User());
        QVERIFY2(message.contains(word), qPrintable(u"\"%1\" lacks \"%2\""_s.arg(message, word)));
    }
    // The host key is never accepted on the user's behalf.
    QCOMPARE(QFileInfo::exists(knownHosts) ? ReadBytes(knownHosts).contains(server.HostKeySha256().toLatin1()) : false,
             false);
    // Nothing after the failed connection reaches the server.
    QVERIFY(!Message(transport->Upload("page.php", "x")).isEmpty());
    QCOMPARE(Entries(server.Served()), QStringList());
}

void SftpTransportTest::failures_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QStringList>("expected"); // "%1": the served folder's address
    QTest::newRow("rename onto an existing file")
        << u"rename onto"_s << QStringList{u"cannot rename %1old.php.part to %1old.php: failure"_s};
    QTest::newRow("folder not writable") << u"not writable"_s
                                         << QStringList{u"cannot upload %1locked/page.php: permission denied"_s};
    QTest::newRow("folder missing") << u"no folder"_s
                                    << QStringList{u"cannot upload %1nowhere/page.php: no such file"_s};
    QTest::newRow("remove a missing file") << u"remove"_s << QStringList{u"cannot remove %1gone.php: no such file"_s};
    // OpenSSH's SFTP version 3 has only "failure" for a full disk.
    QTest::newRow("disk full") << u"disk full"_s << QStringList{u"cannot upload %1small/page.php: failure"_s};
    QTest::newRow("server killed") << u"kill"_s
                                   << QStringList{u"cannot upload %1page.php: "_s,
                                                  u"connection to the server was lost"_s};
}

// Each failure names the file by its address and gives the server's reason;
// what was on the server before stays as it was.
void SftpTransportTest::failures()
{
    QFETCH(QString, step);
    QFETCH(QStringList, expected);
    if (step == u"not writable" && geteuid() == 0)
        QSKIP("root writes whatever a folder's mode says (run the suite as another user)");
    SshServer server;
    if (server.Unavailable())
        QSKIP(qPrintable(server.Problem()));
    QVERIFY2(server.Problem().isEmpty(), qPrintable(server.Problem()));
    Login login;
    QVERIFY(SetUp(login, server));
    // Two witnesses, the same for every step: at the end old.php must hold its old text and locked
    // must still be empty.
    const QString old = server.Served() + u"/old.php"_s, locked = server.Served() + u"/locked"_s;
    QVERIFY(WriteBytes(old, "old page\n"));
    QVERIFY(QDir(server.Served()).mkdir(u"locked"_s));
    // Readable and enterable for everyone but writable for no one, so the upload fails at creating
    // the file and not at reaching the folder. The guard gives write permission back so that
    // anything inside can be deleted with the server's folder.
    QVERIFY(QFile::setPermissions(locked,
                                  QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                      | QFile::ReadOther | QFile::ExeOther));
    const auto unlock =
        qScopeGuard([&] { QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });

    // A small disk of its own, which only root can mount (and only where
    // the machine lets it).
    const QByteArray small = QFile::encodeName(server.Served() + u"/small"_s);
    // The guard is set up before the mount and holds this by reference, so it sees the later value
    // and unmounts just what was mounted. It runs before the server is destroyed, so the disk is
    // gone from the served folder by then.
    bool mounted = false;
    const auto unmount = qScopeGuard([&] {
        if (mounted)
            umount(small.constData());
    });
    if (step == u"disk full") {
        QVERIFY(QDir(server.Served()).mkdir(u"small"_s));
        mounted = mount("tmpfs", small.constData(), "tmpfs", 0, "size=256k") == 0;
        if (!mounted)
            QSKIP("cannot mount a small tmpfs (it takes root)");
    }

    const PublishAddress address = AddressOf(server.Url());
    const std::unique_ptr<Transport> transport = MakeSftpTransport(address, login.Value());
    QCOMPARE(Message(transport->Connect()), QString());
    MaybeFailure failure;
    if (step == u"rename onto") {
        QCOMPARE(Message(transport->Upload("old.php.part", "new page\n")), QString());
        failure = transport->Rename("old.php.part", "old.php");
        // A refused rename leaves the uploaded file under its temporary name; the check of old.php
        // at the end covers the other half.
        QCOMPARE(ReadBytes(old + u".part"_s), "new page\n"_ba);
    } else if (step == u"not writable") {
        failure = transport->Upload("locked/page.php", "page\n");
    } else if (step == u"no folder") {
        failure = transport->Upload("nowhere/page.php", "page\n");
    } else if (step == u"remove") {
        failure = transport->Remove("gone.php");
    } else if (step == u"disk full") {
        // 1048576 bytes cannot fit on a disk of 262144, so the upload has to fail partway. The
        // next one goes to the served folder itself, outside the small disk.
        failure = transport->Upload("small/page.php", QByteArray(1024 * 1024, 'x'));
        // The connection is still good for the next file.
        QCOMPARE(Message(transport->Upload("page.php", "page\n")), QString());
        QCOMPARE(ReadBytes(server.Served() + u"/page.php"_s), "page\n"_ba);
    } else if (step == u"kill") {
        // An upload that works first proves the session was good, so the failure after it comes
        // from the kill.
        QCOMPARE(Message(transport->Upload("first.php", "first\n")), QString());
        KillServer(server);
        failure = transport->Upload("page.php", QByteArray(200000, 'x'));
        // And the next call fails as cleanly.
        QVERIFY(!Message(transport->Rename("page.php", "other.php")).isEmpty());
    }
    // Has to come before the lines below, which look inside the failure: QVERIFY returns from the
    // test when there is none.
    QVERIFY(failure);
    QCOMPARE(failure->Kind, FailureKind::Work);
    for (const QString &words : std::as_const(expected)) {
        // The expected words put the file name straight after %1, so the address's text has to end
        // in "/".
        const QString word = QString(words).replace(u"%1"_s, address.Text());
        QVERIFY2(failure->CommandLine.contains(word),
                 qPrintable(u"\"%1\" lacks \"%2\""_s.arg(failure->CommandLine, word)));
    }
    QCOMPARE(ReadBytes(old), "old page\n"_ba);
    QCOMPARE(Entries(locked), QStringList());
}

namespace {

// volatile sig_atomic_t is the type that a signal handler may write and the interrupted code may
// read.
volatile sig_atomic_t alarms = 0;

void CountAlarm(int)
{
    // Written out because ++ on a volatile variable is deprecated since C++20.
    alarms = alarms + 1;
}

} // namespace

// The command line catches SIGINT and SIGTERM without SA_RESTART, so every
// wait the transport makes meets EINTR now and then: the file still goes up
// whole.
void SftpTransportTest::signalsDoNotBreakAnUpload()
{
    SshServer server;
    if (server.Unavailable())
        QSKIP(qPrintable(server.Problem()));
    QVERIFY2(server.Problem().isEmpty(), qPrintable(server.Problem()));
    Login login;
    QVERIFY(SetUp(login, server));
    const std::unique_ptr<Transport> transport = MakeSftpTransport(AddressOf(server.Url()), login.Value());

    struct sigaction action {
    }, previous{};
    action.sa_handler = CountAlarm;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART
    // The handler must be in place before the timer starts, since an unhandled SIGALRM ends the
    // process. For the same reason the guard stops the timer first and restores the old handler
    // second.
    QVERIFY(sigaction(SIGALRM, &action, &previous) == 0);
    // Each pair is seconds and microseconds, the interval first and the first delay second: an
    // alarm after 500 microseconds and again every 500, up to 2000 a second. The zeroed value
    // disarms the timer.
    itimerval every{{0, 500}, {0, 500}}, stop{};
    QVERIFY(setitimer(ITIMER_REAL, &every, nullptr) == 0);
    const auto restore = qScopeGuard([&] {
        setitimer(ITIMER_REAL, &stop, nullptr);
        sigaction(SIGALRM, &previous, nullptr);
    });

    // Large enough for the upload to meet many alarms. Mixing in i >> 9 changes the pattern every
    // 512 bytes, so misplaced pieces show: byte 0 is 0, byte 512 is 1.
    QByteArray bytes(16 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i ^ (i >> 9));
    // The timer is already running, so the connection and the login are interrupted as well as the
    // upload.
    QCOMPARE(Message(transport->Connect()), QString());
    QCOMPARE(Message(transport->Upload("big.php.part", bytes)), QString());
    QCOMPARE(Message(transport->Rename("big.php.part", "big.php")), QString());
    // Without an alarm the comparison would pass and prove nothing about interrupted waits.
    QVERIFY(alarms > 0);
    QCOMPARE(ReadBytes(server.Served() + u"/big.php"_s), bytes);
}

// "/~/" is the login's own folder: listed (only listed, to leave the
// account's files alone) it shows what the account's home holds.
void SftpTransportTest::homeFolder()
{
    SshServer server;
    if (server.Unavailable())
        QSKIP(qPrintable(server.Problem()));
    QVERIFY2(server.Problem().isEmpty(), qPrintable(server.Problem()));
    Login login;
    QVERIFY(SetUp(login, server));
    // The home comes from the account database, as it does for sshd, and not from HOME, which may
    // point elsewhere.
    const passwd *account = getpwuid(geteuid());
    QVERIFY(account);
    const QString home = QFile::decodeName(account->pw_dir);
    if (!QFileInfo(home).isDir())
        QSKIP("the account has no home folder (sshd then starts its logins at /)");

    const std::unique_ptr<Transport> transport = MakeSftpTransport(
        AddressOf(u"sftp://%1@127.0.0.1:%2/~/"_s.arg(server.User()).arg(server.Port())), login.Value());
    QCOMPARE(Message(transport->Connect()), QString());
    // Other programs may add or remove files there meanwhile: what was
    // there before and after must be listed, and nothing else.
    const QStringList before = Entries(home);
    const RemoteListing listing = transport->List("");
    const QStringList after = Entries(home);
    QCOMPARE(Message(listing.Failure), QString());
    QVERIFY(!listing.Missing);
    QStringList names;
    for (const RemoteEntry &entry : listing.Entries)
        names << QFile::decodeName(entry.Name);
    // A file deleted while the listing ran is in before but not in after, so it is not demanded.
    for (const QString &name : before) {
        if (after.contains(name))
            QVERIFY2(names.contains(name), qPrintable(name));
    }
    // The other direction: a file created after the first look may be listed, provided the second
    // look finds it.
    for (const QString &name : std::as_const(names))
        QVERIFY2(before.contains(name) || after.contains(name), qPrintable(name));
}

void SftpTransportTest::hostKeyOfTheKnownType_data()
{
    // File names in the server's folder, to which the test adds ".pub". The ECDSA pair does not
    // exist until the test makes it.
    QTest::addColumn<QStringList>("known"); // the host keys known_hosts holds
    QTest::newRow("Ed25519 known") << QStringList{u"host_key"_s};
    QTest::newRow("ECDSA known") << QStringList{u"ecdsa_key"_s};
    QTest::newRow("both known") << QStringList{u"ecdsa_key"_s, u"host_key"_s};
}

// A server with several host keys (as Debian's are) is checked by the key
// known_hosts holds for it, whatever type libssh2 would ask for first.
void SftpTransportTest::hostKeyOfTheKnownType()
{
    QFETCH(QStringList, known);
    SshServer server;
    if (server.Unavailable())
        QSKIP(qPrintable(server.Problem()));
    QVERIFY2(server.Problem().isEmpty(), qPrintable(server.Problem()));
    Login login;
    QVERIFY(SetUp(login, server));
    // The same sshd again with an ECDSA host key too, which libssh2 would
    // rather have than Ed25519.
    server.Stop();
    QVERIFY(Run(Program(u"ssh-keygen"_s),
                {u"-q"_s, u"-t"_s, u"ecdsa"_s, u"-N"_s, {}, u"-f"_s, server.Path(u"ecdsa_key"_s)}));
    // sshd takes several HostKey lines and offers all of them, so adding one keeps the Ed25519 key
    // in use.
    QVERIFY(WriteBytes(server.Path(u"sshd_config"_s),
                       ReadBytes(server.Path(u"sshd_config"_s)) + "HostKey "
                           + QFile::encodeName(server.Path(u"ecdsa_key"_s)) + '\n'));
    // The wait below takes this file as the sign that the new sshd is up; the one left by the
    // first server would end it too early.
    QFile::remove(server.Path(u"sshd.pid"_s));
    const quint16 port = FreePort();
    QProcess sshd;
    sshd.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The stopped server object stays alive for its folder, which holds the program, configuration
    // and keys used here. -D keeps sshd a child that the guard can terminate, and -e sends its
    // errors to the test's own output.
    sshd.start(server.Path(u"test-sshd"_s),
               {u"-D"_s, u"-e"_s, u"-f"_s, server.Path(u"sshd_config"_s), u"-o"_s,
                u"ListenAddress=127.0.0.1:%1"_s.arg(port), u"-o"_s, u"LogLevel=ERROR"_s});
    const auto stop = qScopeGuard([&] {
        sshd.terminate();
        sshd.waitForFinished();
    });
    QTRY_VERIFY(QFile::exists(server.Path(u"sshd.pid"_s)));
    QByteArray lines;
    // known_hosts writes a host at a port other than 22 as "[host]:port". The lines replace those
    // SetUp copied, which name the first server's port; "both known" gives two, the ECDSA one
    // first.
    for (const QString &key : std::as_const(known))
        lines += "[127.0.0.1]:" + QByteArray::number(port) + ' ' + ReadBytes(server.Path(key + u".pub"_s));
    QVERIFY(WriteBytes(login.Ssh(u"known_hosts"_s), lines));

    const QString url = u"sftp://%1@127.0.0.1:%2%3/"_s.arg(server.User()).arg(port).arg(server.Served());
    const std::unique_ptr<Transport> transport = MakeSftpTransport(AddressOf(url), login.Value());
    // With just the Ed25519 key known, a transport that let libssh2 choose would be shown the
    // ECDSA key and fail here as if the host were unknown.
    QCOMPARE(Message(transport->Connect()), QString());
    QCOMPARE(Message(transport->Upload("page.php", "page\n")), QString());
    QCOMPARE(ReadBytes(server.Served() + u"/page.php"_s), "page\n"_ba);
}

// Makes a main with a QCoreApplication, so these tests run without a display.
QTEST_GUILESS_MAIN(SftpTransportTest)
#include "test_sftptransport.moc"
