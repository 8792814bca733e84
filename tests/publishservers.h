#pragma once

// Real file servers for the publish tests: OpenSSH's sshd (SFTP) and
// pure-ftpd (FTP and explicit FTPS), each run from a temporary folder with
// keys, a user and a certificate made there, listening only on 127.0.0.1 at a
// free high port, and stopped (and waited for) when the object goes.

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace publishservers {

using namespace Qt::StringLiterals;

inline QString Program(const QString &name)
{
    // sshd and pure-ftpd live in sbin, which a user's PATH may leave out.
    return QStandardPaths::findExecutable(name, {u"/usr/sbin"_s, u"/usr/bin"_s, u"/sbin"_s});
}

// A port on 127.0.0.1 nobody listens on now; the server may still lose it to
// another process before binding, so Start() tries a few.
inline quint16 FreePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    quint16 port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        close(fd);
    return port;
}

inline bool Accepts(quint16 port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool accepted = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    if (fd >= 0)
        close(fd);
    return accepted;
}

inline QString UserName()
{
    const passwd *entry = getpwuid(geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

// Runs a helper program; its messages are shown only when it fails.
inline bool Run(const QString &program, const QStringList &arguments, const QByteArray &input = {})
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return false;
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(30000);
    const bool ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!ok)
        qWarning("%s: %s", qPrintable(program), process.readAll().constData());
    return ok;
}

// What both servers share: the folder, the process, the port and its stop.
class Server
{
public:
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;
    virtual ~Server() { Stop(); }

    // Empty when the server runs; otherwise why it does not.
    const QString &Problem() const { return m_problem; }
    // Whether the reason is this machine (a program missing, no root), for
    // QSKIP, rather than a fault, for QFAIL.
    bool Unavailable() const { return m_unavailable; }
    quint16 Port() const { return m_port; }
    // The folder the user's files go to, by its path on this machine.
    QString Served() const { return m_folder.filePath(u"served"_s); }
    QString Path(const QString &name) const { return m_folder.filePath(name); }

    void Stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Starts it again after Stop(), on the same port (a client's record of
    // the address then still applies); false when it does not listen.
    bool Restart()
    {
        if (m_port == 0 || m_process.state() != QProcess::NotRunning)
            return false;
        if (!m_readyFile.isEmpty())
            QFile::remove(m_readyFile);
        m_process.start(m_program, m_arguments(m_port));
        for (int wait = 0; wait < 500 && m_process.state() != QProcess::NotRunning; ++wait) {
            if (m_readyFile.isEmpty() ? Accepts(m_port) : QFile::exists(m_readyFile))
                return true;
            QThread::msleep(10);
        }
        return false;
    }

protected:
    Server() { m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel); }

    // Starts program with the arguments made for each port tried, until one
    // listens: until readyFile appears when one is named (sshd writes its pid
    // file once its socket is bound, and logs a connection that says nothing),
    // else until the port accepts a connection.
    void Start(const QString &program, const std::function<QStringList(quint16)> &arguments,
               const QString &readyFile = {})
    {
        m_program = program;
        m_arguments = arguments;
        m_readyFile = readyFile;
        for (int attempt = 0; attempt < 5 && m_port == 0; ++attempt) {
            const quint16 port = FreePort();
            m_process.start(program, arguments(port));
            if (!m_process.waitForStarted()) {
                m_problem = u"%1 does not start: %2"_s.arg(program, m_process.errorString());
                return;
            }
            for (int wait = 0; wait < 200 && m_process.state() == QProcess::Running; ++wait) {
                if (readyFile.isEmpty() ? Accepts(port) : QFile::exists(readyFile)) {
                    m_port = port;
                    return;
                }
                QThread::msleep(10);
            }
            Stop();
        }
        m_problem = u"%1 did not listen on 127.0.0.1 (see its messages above)"_s.arg(program);
    }

    QTemporaryDir m_folder;
    QString m_problem;
    bool m_unavailable = false;

private:
    QProcess m_process;
    quint16 m_port = 0;
    QString m_program;
    std::function<QStringList(quint16)> m_arguments;
    QString m_readyFile;
};

// OpenSSH's sshd as the current user (root or not), with its own host key and
// an authorized key for that user; SFTP only, by public key only.
class SshServer : public Server
{
public:
    SshServer()
    {
        const QString sshd = Program(u"sshd"_s), keygen = Program(u"ssh-keygen"_s);
        if (sshd.isEmpty() || keygen.isEmpty()) {
            m_problem = u"OpenSSH's sshd or ssh-keygen is not installed (scripts/setup installs them)"_s;
            m_unavailable = true;
            return;
        }
        QDir(m_folder.path()).mkdir(u"served"_s);
        for (const QString &key : {u"host_key"_s, u"user_key"_s}) {
            if (!Run(keygen, {u"-q"_s, u"-t"_s, u"ed25519"_s, u"-N"_s, {}, u"-C"_s, key, u"-f"_s, Path(key)})) {
                m_problem = u"ssh-keygen failed"_s;
                return;
            }
        }
        // Run under another name, sshd asks PAM for that service, which is
        // Debian's plain "other" stack: no motd scripts run as root. PAM is what
        // lets an account without a password, like nobody, log in by key.
        const QString link = Path(u"test-sshd"_s);
        QFile::link(sshd, link);
        // Started by root, sshd insists on its privilege separation folder,
        // which only the system's service would otherwise make.
        if (geteuid() == 0)
            mkdir("/run/sshd", 0755);
        const QString config = u"HostKey %1\nPidFile %2\nAuthorizedKeysFile %3\nStrictModes no\n"
                               "PasswordAuthentication no\nKbdInteractiveAuthentication no\nUsePAM yes\n"
                               "PermitRootLogin prohibit-password\nSubsystem sftp internal-sftp\n"_s.arg(
                                   Path(u"host_key"_s), Path(u"sshd.pid"_s), Path(u"user_key.pub"_s));
        QFile file(Path(u"sshd_config"_s));
        if (!file.open(QIODevice::WriteOnly) || file.write(config.toUtf8()) < 0) {
            m_problem = u"cannot write sshd_config"_s;
            return;
        }
        file.close();
        Start(
            link,
            [this](quint16 port) {
                return QStringList{u"-D"_s, u"-e"_s,
                                   u"-f"_s, Path(u"sshd_config"_s),
                                   u"-o"_s, u"ListenAddress=127.0.0.1:%1"_s.arg(port),
                                   u"-o"_s, u"LogLevel=ERROR"_s};
            },
            Path(u"sshd.pid"_s));
        if (m_problem.isEmpty()) {
            QFile hostKey(Path(u"host_key.pub"_s)), known(KnownHosts());
            if (!hostKey.open(QIODevice::ReadOnly) || !known.open(QIODevice::WriteOnly))
                m_problem = u"cannot write known_hosts"_s;
            known.write(u"[127.0.0.1]:%1 "_s.arg(Port()).toUtf8() + hostKey.readAll());
        }
    }

    QString User() const { return UserName(); }
    // The user's private key (its public half is the server's authorized one).
    QString UserKey() const { return Path(u"user_key"_s); }
    // A known_hosts file holding this server's host key for 127.0.0.1:Port().
    QString KnownHosts() const { return Path(u"known_hosts"_s); }
    // The host key's SHA-256 in base64 without padding, as ssh-keygen -l and
    // curl's --hostpubsha256 show it.
    QString HostKeySha256() const
    {
        QFile file(Path(u"host_key.pub"_s));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray blob = QByteArray::fromBase64(file.readAll().split(' ').value(1));
        return QString::fromLatin1(
            QCryptographicHash::hash(blob, QCryptographicHash::Sha256).toBase64(QByteArray::OmitTrailingEquals));
    }
    // sftp://user@127.0.0.1:port/ + the served folder's absolute path + "/".
    QString Url() const { return u"sftp://%1@127.0.0.1:%2%3/"_s.arg(User()).arg(Port()).arg(Served()); }
};

// pure-ftpd with one virtual user (from a PureDB file of its own) chrooted
// into the served folder, plain FTP and explicit FTPS on the same port, with
// a self-signed certificate for 127.0.0.1. Debian's pure-ftpd logs a user in
// only when started as root, so elsewhere Problem() says so.
class FtpServer : public Server
{
public:
    FtpServer()
    {
        const QString ftpd = Program(u"pure-ftpd"_s), pw = Program(u"pure-pw"_s), openssl = Program(u"openssl"_s);
        if (ftpd.isEmpty() || pw.isEmpty() || openssl.isEmpty()) {
            m_problem = u"pure-ftpd, pure-pw or openssl is not installed (scripts/setup installs them)"_s;
            m_unavailable = true;
            return;
        }
        if (geteuid() != 0) {
            m_problem = u"Debian's pure-ftpd logs users in only when it runs as root"_s;
            m_unavailable = true;
            return;
        }
        QDir(m_folder.path()).mkdir(u"served"_s);
        // The virtual user's files belong to nobody: pure-ftpd refuses root.
        const passwd *nobody = getpwnam("nobody");
        if (!nobody || chown(QFile::encodeName(Served()).constData(), nobody->pw_uid, nobody->pw_gid) != 0) {
            m_problem = u"no user nobody to own the served folder"_s;
            return;
        }
        if (!Run(openssl,
                 {u"req"_s, u"-x509"_s, u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s, u"ec_paramgen_curve:prime256v1"_s,
                  u"-nodes"_s, u"-days"_s, u"2"_s, u"-subj"_s, u"/CN=127.0.0.1"_s, u"-addext"_s,
                  u"subjectAltName=IP:127.0.0.1"_s, u"-keyout"_s, Certificate(), u"-out"_s, Certificate()})) {
            m_problem = u"openssl could not make a certificate"_s;
            return;
        }
        // pure-pw hashes with argon2 tuned to take a second or more per
        // login; a SHA-512 crypt hash from openssl keeps each login quick.
        QProcess hash;
        hash.start(openssl, {u"passwd"_s, u"-6"_s, u"-stdin"_s});
        hash.write(Password().toUtf8() + '\n');
        hash.closeWriteChannel();
        hash.waitForFinished(30000);
        const QByteArray line = User().toUtf8() + ':' + hash.readAllStandardOutput().trimmed() + ':'
            + QByteArray::number(nobody->pw_uid) + ':' + QByteArray::number(nobody->pw_gid)
            + "::" + QFile::encodeName(Served()) + "/./::::::::::::\n";
        QFile passwd(Path(u"passwd"_s));
        if (hash.exitCode() != 0 || !passwd.open(QIODevice::WriteOnly) || passwd.write(line) != line.size()) {
            m_problem = u"cannot write pure-ftpd's user file"_s;
            return;
        }
        passwd.close();
        if (!Run(pw, {u"mkdb"_s, Path(u"passwd.pdb"_s), u"-f"_s, Path(u"passwd"_s)})) {
            m_problem = u"pure-pw could not make the user database"_s;
            return;
        }
        Start(ftpd, [this](quint16 port) {
            // -E: no anonymous logins; -Y 1: TLS when the client asks (AUTH TLS);
            // -A: every user chrooted; -H: no reverse lookups; -4: IPv4 only.
            return QStringList{u"-S"_s,
                               u"127.0.0.1,%1"_s.arg(port),
                               u"-4"_s,
                               u"-l"_s,
                               u"puredb:"_s + Path(u"passwd.pdb"_s),
                               u"-E"_s,
                               u"-Y"_s,
                               u"1"_s,
                               u"-2"_s,
                               Certificate(),
                               u"-A"_s,
                               u"-H"_s,
                               u"-u"_s,
                               u"1"_s,
                               u"-g"_s,
                               Path(u"ftpd.pid"_s)};
        });
    }

    QString User() const { return u"publisher"_s; }
    QString Password() const { return u"secret words"_s; }
    // The self-signed certificate (and its key), for the client's trust.
    QString Certificate() const { return Path(u"certificate.pem"_s); }
    // scheme://user@127.0.0.1:port/, the user's root being the served folder.
    QString Url(const QString &scheme) const { return u"%1://%2@127.0.0.1:%3/"_s.arg(scheme, User()).arg(Port()); }
};

} // namespace publishservers
