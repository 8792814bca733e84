// SFTP through libssh2, on a socket of our own that libssh2 drives without
// blocking. Waiting is ours (poll), for two reasons: libssh2's blocking mode
// gives up on the EINTR a caught SIGINT or SIGTERM brings (the command line
// catches them without SA_RESTART, to stop after the file being sent, so that
// file must go on), and a server that stops answering must end the run after
// a while rather than hang it.
//
// One session serves the whole run, and every operation is the one SFTP
// request it needs: no stat before an open, no fsync after a write.

#include "publish/transports_p.h"

#include "core/escaping.h"
#include "core/systemtext.h"
#include "core/translation.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>

#include <algorithm>
#include <chrono>
#include <optional>

#include <libssh2.h>
#include <libssh2_sftp.h>

#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// How long a TCP connection may take to open.
constexpr auto connectTimeout = 20s;
// How long the server may stay silent while we wait for it, before the run
// gives up on it: long enough for a slow disk or a busy server.
constexpr auto stallTimeout = 60s;
// How long a polite goodbye may take.
constexpr auto closeTimeout = 5s;
// The most handed to one libssh2_sftp_write: libssh2 cuts it into packets
// and sends them all before waiting for the first answer.
constexpr qsizetype writePiece = 1 << 20;

const char *const keyFiles[] = {"id_ed25519", "id_ecdsa", "id_rsa"};

QString Tr(const char *text)
{
    return QCoreApplication::translate("Publish", text);
}

void InitLibrary()
{
    // Once per process, before the first session; function-local statics
    // are initialised once even when threads race to them.
    static const int initialised = libssh2_init(0);
    (void)initialised;
}

// The words of SFTP's status codes (draft-ietf-secsh-filexfer).
QString StatusText(unsigned long status)
{
    static const char *const texts[] = {
        QT_TRANSLATE_NOOP("Publish", "no error"),
        QT_TRANSLATE_NOOP("Publish", "end of file"),
        QT_TRANSLATE_NOOP("Publish", "no such file"),
        QT_TRANSLATE_NOOP("Publish", "permission denied"),
        QT_TRANSLATE_NOOP("Publish", "failure"),
        QT_TRANSLATE_NOOP("Publish", "bad message"),
        QT_TRANSLATE_NOOP("Publish", "no connection"),
        QT_TRANSLATE_NOOP("Publish", "connection lost"),
        QT_TRANSLATE_NOOP("Publish", "operation unsupported"),
        QT_TRANSLATE_NOOP("Publish", "invalid handle"),
        QT_TRANSLATE_NOOP("Publish", "no such path"),
        QT_TRANSLATE_NOOP("Publish", "file already exists"),
        QT_TRANSLATE_NOOP("Publish", "write protected"),
        QT_TRANSLATE_NOOP("Publish", "no media"),
        QT_TRANSLATE_NOOP("Publish", "no space left on the server's disk"),
        QT_TRANSLATE_NOOP("Publish", "quota exceeded"),
        QT_TRANSLATE_NOOP("Publish", "unknown principal"),
        QT_TRANSLATE_NOOP("Publish", "lock conflict"),
        QT_TRANSLATE_NOOP("Publish", "folder not empty"),
        QT_TRANSLATE_NOOP("Publish", "not a folder"),
        QT_TRANSLATE_NOOP("Publish", "invalid file name"),
        QT_TRANSLATE_NOOP("Publish", "too many levels of symbolic links"),
    };
    if (status < std::size(texts))
        return Tr(texts[status]);
    return QCoreApplication::translate("Publish", "SFTP status %1").arg(status);
}

int KnownHostKeyType(int hostKeyType)
{
    switch (hostKeyType) {
    case LIBSSH2_HOSTKEY_TYPE_RSA:
        return LIBSSH2_KNOWNHOST_KEY_SSHRSA;
    case LIBSSH2_HOSTKEY_TYPE_DSS:
        return LIBSSH2_KNOWNHOST_KEY_SSHDSS;
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_256:
        return LIBSSH2_KNOWNHOST_KEY_ECDSA_256;
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_384:
        return LIBSSH2_KNOWNHOST_KEY_ECDSA_384;
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_521:
        return LIBSSH2_KNOWNHOST_KEY_ECDSA_521;
    case LIBSSH2_HOSTKEY_TYPE_ED25519:
        return LIBSSH2_KNOWNHOST_KEY_ED25519;
    default:
        return LIBSSH2_KNOWNHOST_KEY_UNKNOWN;
    }
}

// Whether a private key file is locked by a passphrase: OpenSSH's own format
// names its cipher ("none" when open), PEM marks an encrypted key in its
// header. libssh2 would only say that it could not read the key.
bool NeedsPassphrase(const QByteArray &file)
{
    static const QByteArray openssh = "-----BEGIN OPENSSH PRIVATE KEY-----";
    if (file.contains("ENCRYPTED"))
        return true;
    const qsizetype begin = file.indexOf(openssh);
    if (begin < 0)
        return false;
    const qsizetype end = file.indexOf("-----END", begin);
    QByteArray base64 = file.mid(begin + openssh.size(), end < 0 ? -1 : end - begin - openssh.size());
    base64 = base64.simplified().replace(' ', QByteArray());
    const QByteArray blob = QByteArray::fromBase64(base64);
    // "openssh-key-v1\0", then the cipher's name as a 32-bit length and bytes.
    static const QByteArray magic("openssh-key-v1\0", 15);
    if (!blob.startsWith(magic) || blob.size() < magic.size() + 4)
        return false;
    const auto *length = reinterpret_cast<const unsigned char *>(blob.constData() + magic.size());
    const quint32 size = quint32(length[0]) << 24 | quint32(length[1]) << 16 | quint32(length[2]) << 8 | length[3];
    return blob.mid(magic.size() + 4, size) != "none";
}

class SftpTransport final : public Transport
{
public:
    SftpTransport(const PublishAddress &address, const TransportLogin &login)
        : m_address(address)
        , m_login(login)
    {
        // The folder from the server's root; "/~/" is the login's own folder,
        // which SFTP names by relative paths.
        m_base = m_address.Path.toUtf8();
        if (m_base.startsWith("/~/"))
            m_base.remove(0, 3);
    }

    ~SftpTransport() override { Close(); }

    MaybeFailure Connect() override;
    bool RenameReplaces() const override { return false; }
    RemoteListing List(const QByteArray &folder) override;
    MaybeFailure MakeFolder(const QByteArray &folder) override;
    MaybeFailure Upload(const QByteArray &path, QByteArrayView bytes, const std::function<void(qint64)> &sent) override;
    MaybeFailure Rename(const QByteArray &from, const QByteArray &to) override;
    MaybeFailure Remove(const QByteArray &path) override;

private:
    // The server's path of a relative one.
    QByteArray Remote(const QByteArray &path) const
    {
        const QByteArray remote = m_base + path;
        return remote.isEmpty() ? "."_ba : remote;
    }

    // Waits until the socket can go the way libssh2 is waiting for.
    enum class Waited { Ready, Napped, TimedOut };
    Waited Wait(Clock::time_point deadline) const;

    // Calls call until libssh2 no longer asks to be called again; each time
    // the socket stirs the server gets another stall time. On a timeout,
    // m_timedOut is set and the result is LIBSSH2_ERROR_TIMEOUT.
    template <typename Call> auto Retry(Call call, Clock::duration stall = stallTimeout)
    {
        for (auto deadline = Clock::now() + stall;;) {
            auto result = call();
            if (result != LIBSSH2_ERROR_EAGAIN)
                return result;
            const Waited waited = Wait(deadline);
            if (waited == Waited::Ready)
                deadline = Clock::now() + stall;
            if (waited == Waited::TimedOut) {
                m_timedOut = true;
                return decltype(result)(LIBSSH2_ERROR_TIMEOUT);
            }
        }
    }
    // The same for the calls that return a pointer, null on failure.
    template <typename Call> auto RetryPointer(Call call, Clock::duration stall = stallTimeout)
    {
        for (auto deadline = Clock::now() + stall;;) {
            // libssh2 keeps its last error through later successes, and a
            // null may be no failure (userauth_list once logged in).
            libssh2_session_set_last_error(m_session, LIBSSH2_ERROR_NONE, nullptr);
            auto result = call();
            if (result || libssh2_session_last_errno(m_session) != LIBSSH2_ERROR_EAGAIN)
                return result;
            const Waited waited = Wait(deadline);
            if (waited == Waited::Ready)
                deadline = Clock::now() + stall;
            if (waited == Waited::TimedOut) {
                m_timedOut = true;
                return decltype(result)(nullptr);
            }
        }
    }

    // Why the last call failed: the server's SFTP status, a lost connection,
    // a silent server, or libssh2's own words.
    QString Reason() const;
    // The failure for the file at path, whose action is worded by text ("cannot upload %1: %2").
    Failure FileFailure(const char *text, const QByteArray &path) const
    {
        return Failure::Plain(Tr(text).arg(m_address.TextOf(path), Reason()));
    }
    // Nothing is done on a connection that failed or was never made.
    Failure NotConnected() const { return ConnectFailure(QCoreApplication::translate("Publish", "not connected")); }
    Failure ConnectFailure(const QString &reason) const
    {
        return Failure::Plain(
            QCoreApplication::translate("Publish", "cannot connect to %1: %2").arg(m_address.Text(), reason));
    }

    QString KnownHostsPath() const { return m_login.Home + u"/.ssh/known_hosts"_s; }
    void ReadKnownHosts();
    void PreferKnownKeyTypes();
    std::optional<Failure> OpenSocket();
    std::optional<Failure> CheckHostKey();
    std::optional<Failure> LogIn();
    void Close();

    PublishAddress m_address;
    TransportLogin m_login;
    QByteArray m_base;
    QList<QByteArray> m_knownHosts; // the lines of known_hosts
    QByteArray m_knownName; // the server as known_hosts names it
    int m_socket = -1;
    LIBSSH2_SESSION *m_session = nullptr;
    LIBSSH2_SFTP *m_sftp = nullptr;
    bool m_timedOut = false;
};

SftpTransport::Waited SftpTransport::Wait(Clock::time_point deadline) const
{
    const int directions = libssh2_session_block_directions(m_session);
    pollfd entry{m_socket, 0, 0};
    if (directions & LIBSSH2_SESSION_BLOCK_INBOUND)
        entry.events |= POLLIN;
    if (directions & LIBSSH2_SESSION_BLOCK_OUTBOUND)
        entry.events |= POLLOUT;
    // libssh2 said to try again without saying why: a short nap, then again.
    const bool nap = entry.events == 0;
    if (nap)
        entry.events = POLLIN;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return Waited::TimedOut;
        const int ready =
            poll(&entry, 1, nap ? std::min<long long>(left, 10) : int(std::min<long long>(left, 1 << 30)));
        if (ready > 0)
            return nap ? Waited::Napped : Waited::Ready;
        if (nap)
            return Waited::Napped;
        // A signal's EINTR is no reason to stop: the file being sent goes on.
        if (ready < 0 && errno != EINTR)
            return Waited::Napped; // libssh2's next call meets the socket's fault itself
    }
}

QString SftpTransport::Reason() const
{
    if (m_timedOut)
        return QCoreApplication::translate("Publish", "the server did not answer for %1 seconds")
            .arg(LocaleNumber(std::chrono::duration_cast<std::chrono::seconds>(stallTimeout).count()));
    if (!m_session)
        return {};
    char *text = nullptr;
    int length = 0;
    const int error = libssh2_session_last_error(m_session, &text, &length, 0);
    const QString said = Escaped(QString::fromUtf8(text, length));
    switch (error) {
    case LIBSSH2_ERROR_SFTP_PROTOCOL:
        if (m_sftp)
            return StatusText(libssh2_sftp_last_error(m_sftp));
        break;
    case LIBSSH2_ERROR_SOCKET_SEND:
    case LIBSSH2_ERROR_SOCKET_RECV:
    case LIBSSH2_ERROR_SOCKET_DISCONNECT:
    case LIBSSH2_ERROR_SOCKET_TIMEOUT:
    case LIBSSH2_ERROR_SOCKET_NONE:
    case LIBSSH2_ERROR_CHANNEL_CLOSED:
    case LIBSSH2_ERROR_CHANNEL_EOF_SENT:
        return QCoreApplication::translate("Publish", "the connection to the server was lost (%1)").arg(said);
    case LIBSSH2_ERROR_BANNER_RECV:
    case LIBSSH2_ERROR_BANNER_SEND:
        return QCoreApplication::translate("Publish", "the server did not greet as an SSH server does (%1)").arg(said);
    default:
        break;
    }
    return said.isEmpty() ? QCoreApplication::translate("Publish", "libssh2 error %1").arg(error) : said;
}

std::optional<Failure> SftpTransport::OpenSocket()
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo *addresses = nullptr;
    const QByteArray host = m_address.Host.toUtf8(), port = QByteArray::number(m_address.EffectivePort());
    if (const int error = getaddrinfo(host.constData(), port.constData(), &hints, &addresses); error != 0) {
        const QString reason = error == EAI_SYSTEM ? SystemText(errno) : QString::fromLocal8Bit(gai_strerror(error));
        return Failure::Plain(QCoreApplication::translate("Publish", "cannot find the server %1 of %2: %3")
                                  .arg(Quoted(m_address.Host), m_address.Text(), reason));
    }
    std::optional<Failure> failure;
    const auto deadline = Clock::now() + connectTimeout;
    for (const addrinfo *address = addresses; address; address = address->ai_next) {
        const int fd =
            socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, address->ai_protocol);
        if (fd < 0) {
            failure = ConnectFailure(SystemText(errno));
            continue;
        }
        int error = 0;
        if (::connect(fd, address->ai_addr, address->ai_addrlen) != 0) {
            error = errno;
            pollfd entry{fd, POLLOUT, 0};
            while (error == EINPROGRESS || error == EINTR) {
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
                const int ready = left > 0 ? poll(&entry, 1, int(left)) : 0;
                if (ready > 0) {
                    socklen_t size = sizeof error;
                    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
                        error = errno;
                } else if (ready == 0) {
                    error = ETIMEDOUT;
                } else if (errno != EINTR) {
                    error = errno;
                }
            }
        }
        if (error == 0) {
            // Requests and answers are small and each waits for the other:
            // Nagle's delay would hold many of them back.
            const int on = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            m_socket = fd;
            failure.reset();
            break;
        }
        close(fd);
        switch (error) {
        case ECONNREFUSED:
            failure = ConnectFailure(
                QCoreApplication::translate("Publish", "the connection was refused (no SSH server listens on port %1)")
                    .arg(QString::number(m_address.EffectivePort())));
            break;
        case ETIMEDOUT:
            failure = ConnectFailure(
                QCoreApplication::translate("Publish", "no answer within %1 seconds")
                    .arg(LocaleNumber(std::chrono::duration_cast<std::chrono::seconds>(connectTimeout).count())));
            break;
        default:
            failure = ConnectFailure(SystemText(error));
            break;
        }
        if (Clock::now() >= deadline)
            break;
    }
    freeaddrinfo(addresses);
    return failure;
}

void SftpTransport::ReadKnownHosts()
{
    m_knownHosts.clear();
    // OpenSSH writes a host at another port than 22 as "[host]:port", and
    // only such a line stands for it there.
    const int port = m_address.EffectivePort();
    const QByteArray host = m_address.Host.toLower().toUtf8();
    m_knownName = port == 22 ? host : "[" + host + "]:" + QByteArray::number(port);
    // Only a regular file is read: a FIFO would never end.
    QFile file(KnownHostsPath());
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return;
    for (QByteArray line; !(line = file.readLine(1 << 16)).isEmpty();)
        m_knownHosts.append(line);
}

// Whether a known_hosts line's host field names the server: one of its
// comma-separated names, or OpenSSH's hashed form "|1|salt|HMAC-SHA1".
bool NamesHost(const QByteArray &hosts, const QByteArray &name)
{
    if (hosts.startsWith("|1|")) {
        const QList<QByteArray> parts = hosts.split('|');
        return parts.size() == 4
            && QMessageAuthenticationCode::hash(name, QByteArray::fromBase64(parts[2]), QCryptographicHash::Sha1)
            == QByteArray::fromBase64(parts[3]);
    }
    for (const QByteArray &pattern : hosts.split(',')) {
        if (pattern.toLower() == name)
            return true;
    }
    return false;
}

void SftpTransport::PreferKnownKeyTypes()
{
    // libssh2 asks for host key types in its own order, ECDSA before
    // Ed25519, while OpenSSH's ssh asks for Ed25519 first: a server with
    // both keys would show libssh2 the one known_hosts lacks, and the check
    // would call a known server unknown. So the types known_hosts holds for
    // the server come first, as ssh does it.
    QList<QByteArray> preferred;
    for (const QByteArray &line : std::as_const(m_knownHosts)) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3 || fields[0].startsWith('#') || fields[0].startsWith('@')
            || !NamesHost(fields[0], m_knownName))
            continue;
        const QList<QByteArray> methods = fields[1] == "ssh-rsa"
            ? QList<QByteArray>{"rsa-sha2-512", "rsa-sha2-256", "ssh-rsa"}
            : QList<QByteArray>{fields[1]};
        for (const QByteArray &method : methods) {
            if (!preferred.contains(method))
                preferred.append(method);
        }
    }
    if (preferred.isEmpty())
        return;
    const char **supported = nullptr;
    const int count = libssh2_session_supported_algs(m_session, LIBSSH2_METHOD_HOSTKEY, &supported);
    QList<QByteArray> order, rest;
    for (int i = 0; i < count; ++i) {
        const QByteArray method(supported[i]);
        (preferred.contains(method) ? order : rest).append(method);
    }
    if (count > 0)
        libssh2_free(m_session, supported);
    // In the known lines' order, then the rest in libssh2's.
    std::sort(order.begin(), order.end(),
              [&](const QByteArray &a, const QByteArray &b) { return preferred.indexOf(a) < preferred.indexOf(b); });
    if (!order.isEmpty())
        libssh2_session_method_pref(m_session, LIBSSH2_METHOD_HOSTKEY, (order + rest).join(',').constData());
}

std::optional<Failure> SftpTransport::CheckHostKey()
{
    size_t keyLength = 0;
    int keyType = 0;
    const char *key = libssh2_session_hostkey(m_session, &keyLength, &keyType);
    if (!key)
        return ConnectFailure(Reason());
    const QString fingerprint = u"SHA256:"_s
        + QString::fromLatin1(QCryptographicHash::hash(QByteArrayView(key, qsizetype(keyLength)),
                                                       QCryptographicHash::Sha256)
                                  .toBase64(QByteArray::OmitTrailingEquals));
    const QString knownHostsPath = KnownHostsPath();
    LIBSSH2_KNOWNHOSTS *known = libssh2_knownhost_init(m_session);
    if (!known)
        return ConnectFailure(Reason());
    // Line by line rather than libssh2_knownhost_readfile, which stops at the
    // first line it cannot read (a key type it does not know, a marker): the
    // lines after it may well be the one for this server.
    for (const QByteArray &line : m_knownHosts)
        libssh2_knownhost_readline(known, line.constData(), size_t(line.size()), LIBSSH2_KNOWNHOST_FILE_OPENSSH);
    const int port = m_address.EffectivePort();
    const QByteArray &name = m_knownName;
    libssh2_knownhost *found = nullptr;
    const int check = libssh2_knownhost_checkp(
        known, name.constData(), -1, key, keyLength,
        LIBSSH2_KNOWNHOST_TYPE_PLAIN | LIBSSH2_KNOWNHOST_KEYENC_RAW | KnownHostKeyType(keyType), &found);
    libssh2_knownhost_free(known);

    const QString host = Escaped(m_address.Host), user = Escaped(m_address.User), file_ = Escaped(knownHostsPath);
    switch (check) {
    case LIBSSH2_KNOWNHOST_CHECK_MATCH:
        return std::nullopt;
    case LIBSSH2_KNOWNHOST_CHECK_MISMATCH:
        return Failure::Plain(
            QCoreApplication::translate(
                "Publish",
                "the host key of %1 has CHANGED since it was recorded in %2; its fingerprint is now %3. Someone may be"
                " listening in between, or the server's key was replaced: ask the server's administrator for its"
                " fingerprint before you remove the old line from %2")
                .arg(m_address.Text(), file_, fingerprint));
    case LIBSSH2_KNOWNHOST_CHECK_NOTFOUND:
        return Failure::Plain(
            QCoreApplication::translate(
                "Publish",
                "the server %1 is unknown: its host key is not in %2. Its fingerprint is %3; if the server's"
                " administrator confirms it, accept the key with \"ssh-keyscan -p %4 %5 >> %2\" or by logging in once"
                " with \"ssh -p %4 %6@%5\", then publish again")
                .arg(m_address.Text(), file_, fingerprint, QString::number(port), host, user));
    default:
        return ConnectFailure(
            QCoreApplication::translate("Publish", "cannot check the host key against %1: %2").arg(file_, Reason()));
    }
}

std::optional<Failure> SftpTransport::LogIn()
{
    const QByteArray user = m_address.User.toUtf8();
    QStringList tried, locked;
    // Asking for the methods is what starts the login; an answer of none
    // means the server let us in without one.
    const char *methods =
        RetryPointer([&] { return libssh2_userauth_list(m_session, user.constData(), unsigned(user.size())); });
    if (!methods && libssh2_userauth_authenticated(m_session))
        return std::nullopt;
    if (!methods && libssh2_session_last_errno(m_session) != LIBSSH2_ERROR_NONE)
        return ConnectFailure(Reason());
    const QByteArray offered(methods ? methods : "");

    if (!qEnvironmentVariableIsEmpty("SSH_AUTH_SOCK")) {
        if (LIBSSH2_AGENT *agent = libssh2_agent_init(m_session)) {
            if (libssh2_agent_connect(agent) == 0 && libssh2_agent_list_identities(agent) == 0) {
                tried << QCoreApplication::translate("Publish", "the keys of ssh-agent");
                libssh2_agent_publickey *identity = nullptr, *previous = nullptr;
                while (libssh2_agent_get_identity(agent, &identity, previous) == 0) {
                    previous = identity;
                    const int result = Retry([&] { return libssh2_agent_userauth(agent, user.constData(), identity); });
                    if (result == 0 || m_timedOut)
                        break;
                }
                libssh2_agent_disconnect(agent);
            }
            libssh2_agent_free(agent);
        }
        if (libssh2_userauth_authenticated(m_session))
            return std::nullopt;
        if (m_timedOut)
            return ConnectFailure(Reason());
    }

    const QString folder = m_login.Home + u"/.ssh/"_s;
    for (const char *name : keyFiles) {
        const QString privatePath = folder + QLatin1StringView(name);
        QFile privateFile(privatePath);
        if (!QFileInfo(privateFile).isFile() || !privateFile.open(QIODevice::ReadOnly))
            continue;
        if (NeedsPassphrase(privateFile.read(1 << 20))) {
            locked << Escaped(privatePath);
            continue;
        }
        tried << Escaped(privatePath);
        const QByteArray privateName = QFile::encodeName(privatePath), publicName = privateName + ".pub";
        // Without the .pub file libssh2 makes the public key from the private one.
        const bool hasPublic = QFileInfo(QFile::decodeName(publicName)).isFile();
        const int result = Retry([&] {
            return libssh2_userauth_publickey_fromfile_ex(m_session, user.constData(), unsigned(user.size()),
                                                          hasPublic ? publicName.constData() : nullptr,
                                                          privateName.constData(), "");
        });
        if (result == 0)
            return std::nullopt;
        if (m_timedOut)
            return ConnectFailure(Reason());
    }

    QString message = tried.isEmpty()
        ? QCoreApplication::translate("Publish",
                                      "the server %1 refused to log in %2: no key to offer (ssh-agent, or id_ed25519, "
                                      "id_ecdsa or id_rsa in %3)")
              .arg(m_address.Text(), Quoted(m_address.User), Escaped(folder))
        : QCoreApplication::translate("Publish", "the server %1 refused to log in %2 with %3")
              .arg(m_address.Text(), Quoted(m_address.User), tried.join(u", "_s));
    if (!offered.split(',').contains("publickey"))
        message += u"; "_s
            + QCoreApplication::translate("Publish", "the server takes no keys, only: %1")
                  .arg(Escaped(QString::fromUtf8(offered)));
    if (!locked.isEmpty())
        message += u"; "_s
            + QCoreApplication::translate("Publish",
                                          "skipped %1: it needs a passphrase (add it to ssh-agent with ssh-add)")
                  .arg(locked.join(u", "_s));
    return Failure::Plain(message);
}

MaybeFailure SftpTransport::Connect()
{
    InitLibrary();
    Close();
    m_timedOut = false;
    if (auto failure = OpenSocket())
        return failure;
    m_session = libssh2_session_init();
    if (!m_session)
        return ConnectFailure(SystemText(ENOMEM));
    libssh2_session_set_blocking(m_session, 0);
    ReadKnownHosts();
    PreferKnownKeyTypes();
    if (Retry([&] { return libssh2_session_handshake(m_session, m_socket); }) != 0)
        return ConnectFailure(Reason());
    if (auto failure = CheckHostKey())
        return failure;
    if (auto failure = LogIn())
        return failure;
    m_sftp = RetryPointer([&] { return libssh2_sftp_init(m_session); });
    if (!m_sftp)
        return Failure::Plain(
            QCoreApplication::translate("Publish", "cannot start SFTP on %1: %2").arg(m_address.Text(), Reason()));
    return std::nullopt;
}

void SftpTransport::Close()
{
    if (m_session) {
        // A connection already lost or a silent server would only make the
        // goodbye wait: cut the socket, and libssh2 frees what it holds.
        if (m_timedOut)
            shutdown(m_socket, SHUT_RDWR);
        if (m_sftp && Retry([&] { return libssh2_sftp_shutdown(m_sftp); }, closeTimeout) == LIBSSH2_ERROR_TIMEOUT) {
            shutdown(m_socket, SHUT_RDWR);
            Retry([&] { return libssh2_sftp_shutdown(m_sftp); }, closeTimeout);
        }
        m_sftp = nullptr;
        if (Retry([&] { return libssh2_session_disconnect(m_session, "done"); }, closeTimeout) == LIBSSH2_ERROR_TIMEOUT)
            shutdown(m_socket, SHUT_RDWR);
        if (Retry([&] { return libssh2_session_free(m_session); }, closeTimeout) == LIBSSH2_ERROR_TIMEOUT) {
            shutdown(m_socket, SHUT_RDWR);
            Retry([&] { return libssh2_session_free(m_session); }, closeTimeout);
        }
        m_session = nullptr;
    }
    if (m_socket >= 0)
        close(m_socket);
    m_socket = -1;
}

RemoteListing SftpTransport::List(const QByteArray &folder)
{
    if (!m_sftp)
        return {NotConnected(), false, {}};
    const QByteArray remote = Remote(folder);
    LIBSSH2_SFTP_HANDLE *handle = RetryPointer([&] {
        return libssh2_sftp_open_ex(m_sftp, remote.constData(), unsigned(remote.size()), 0, 0, LIBSSH2_SFTP_OPENDIR);
    });
    if (!handle) {
        if (!m_timedOut && libssh2_session_last_errno(m_session) == LIBSSH2_ERROR_SFTP_PROTOCOL) {
            const unsigned long status = libssh2_sftp_last_error(m_sftp);
            if (status == LIBSSH2_FX_NO_SUCH_FILE || status == LIBSSH2_FX_NO_SUCH_PATH)
                return {std::nullopt, true, {}};
        }
        return {FileFailure(QT_TRANSLATE_NOOP("Publish", "cannot list %1: %2"), folder), false, {}};
    }
    RemoteListing listing;
    // Names are at most 255 bytes on the servers we know; the rest get room.
    QByteArray name(1 << 16, Qt::Uninitialized);
    for (;;) {
        LIBSSH2_SFTP_ATTRIBUTES attributes{};
        const int length = Retry(
            [&] { return libssh2_sftp_readdir_ex(handle, name.data(), size_t(name.size()), nullptr, 0, &attributes); });
        if (length == 0)
            break;
        if (length < 0) {
            listing.Failure = FileFailure(QT_TRANSLATE_NOOP("Publish", "cannot list %1: %2"), folder);
            break;
        }
        const QByteArray entry = name.left(length);
        if (entry == "." || entry == "..")
            continue;
        RemoteEntry remoteEntry{entry};
        if (attributes.flags & LIBSSH2_SFTP_ATTR_SIZE)
            remoteEntry.Size = qint64(attributes.filesize);
        if (attributes.flags & LIBSSH2_SFTP_ATTR_PERMISSIONS)
            remoteEntry.Folder = LIBSSH2_SFTP_S_ISDIR(attributes.permissions);
        listing.Entries.append(remoteEntry);
    }
    const int closed = Retry([&] { return libssh2_sftp_close_handle(handle); });
    if (closed != 0 && !listing.Failure)
        listing.Failure = FileFailure(QT_TRANSLATE_NOOP("Publish", "cannot list %1: %2"), folder);
    if (listing.Failure)
        listing.Entries.clear();
    return listing;
}

MaybeFailure SftpTransport::MakeFolder(const QByteArray &folder)
{
    if (!m_sftp)
        return NotConnected();
    const QByteArray remote = Remote(folder);
    if (Retry([&] { return libssh2_sftp_mkdir_ex(m_sftp, remote.constData(), unsigned(remote.size()), 0755); }) == 0)
        return std::nullopt;
    const Failure failure = FileFailure(QT_TRANSLATE_NOOP("Publish", "cannot create the folder %1: %2"), folder);
    if (m_timedOut || libssh2_session_last_errno(m_session) != LIBSSH2_ERROR_SFTP_PROTOCOL)
        return failure;
    // SFTP version 3 has no status for "it exists": OpenSSH says "failure".
    // Only then is the folder asked about, so a new folder costs one request.
    LIBSSH2_SFTP_ATTRIBUTES attributes{};
    if (Retry([&] {
            return libssh2_sftp_stat_ex(m_sftp, remote.constData(), unsigned(remote.size()), LIBSSH2_SFTP_STAT,
                                        &attributes);
        }) == 0
        && (attributes.flags & LIBSSH2_SFTP_ATTR_PERMISSIONS) && LIBSSH2_SFTP_S_ISDIR(attributes.permissions))
        return std::nullopt;
    return failure;
}

MaybeFailure SftpTransport::Upload(const QByteArray &path, QByteArrayView bytes,
                                   const std::function<void(qint64)> &sent)
{
    if (!m_sftp)
        return NotConnected();
    static const char *const cannotUpload = QT_TRANSLATE_NOOP("Publish", "cannot upload %1: %2");
    const QByteArray remote = Remote(path);
    LIBSSH2_SFTP_HANDLE *handle = RetryPointer([&] {
        return libssh2_sftp_open_ex(m_sftp, remote.constData(), unsigned(remote.size()),
                                    LIBSSH2_FXF_WRITE | LIBSSH2_FXF_CREAT | LIBSSH2_FXF_TRUNC, 0644,
                                    LIBSSH2_SFTP_OPENFILE);
    });
    if (!handle)
        return FileFailure(cannotUpload, path);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = Retry([&] {
            return libssh2_sftp_write(handle, bytes.data() + done, size_t(std::min(bytes.size() - done, writePiece)));
        });
        if (written < 0) {
            const Failure failure = FileFailure(cannotUpload, path);
            if (!m_timedOut)
                Retry([&] { return libssh2_sftp_close_handle(handle); }, closeTimeout);
            return failure;
        }
        done += written;
        if (sent)
            sent(done);
    }
    // The server may learn only now that its disk is full.
    if (Retry([&] { return libssh2_sftp_close_handle(handle); }) != 0)
        return FileFailure(cannotUpload, path);
    return std::nullopt;
}

MaybeFailure SftpTransport::Rename(const QByteArray &from, const QByteArray &to)
{
    if (!m_sftp)
        return NotConnected();
    const QByteArray source = Remote(from), target = Remote(to);
    // No flags: SFTP version 3 has none, and the rename fails when to exists
    // (RenameReplaces), which is what asking for no overwrite says.
    if (Retry([&] {
            return libssh2_sftp_rename_ex(m_sftp, source.constData(), unsigned(source.size()), target.constData(),
                                          unsigned(target.size()), 0);
        })
        == 0)
        return std::nullopt;
    return Failure::Plain(QCoreApplication::translate("Publish", "cannot rename %1 to %2: %3")
                              .arg(m_address.TextOf(from), m_address.TextOf(to), Reason()));
}

MaybeFailure SftpTransport::Remove(const QByteArray &path)
{
    if (!m_sftp)
        return NotConnected();
    const QByteArray remote = Remote(path);
    if (Retry([&] { return libssh2_sftp_unlink_ex(m_sftp, remote.constData(), unsigned(remote.size())); }) == 0)
        return std::nullopt;
    return FileFailure(QT_TRANSLATE_NOOP("Publish", "cannot remove %1: %2"), path);
}

} // namespace

std::unique_ptr<Transport> MakeSftpTransport(const PublishAddress &address, const TransportLogin &login)
{
    return std::make_unique<SftpTransport>(address, login);
}
