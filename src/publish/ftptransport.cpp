// FTP and explicit FTPS through libcurl.
//
// One easy handle does every operation, driven by the multi interface: the
// multi handle keeps the logged-in control connection for the whole run, and
// the multi interface does not stall after each data connection as
// curl_easy_perform does on a reused FTP connection (about a second a file
// with libcurl 7.88). curl never changes folder (NOCWD): every command names
// its path from the login folder, so a file costs EPSV, STOR (its data
// connection and, for FTPS, that connection's TLS handshake), then RNFR and
// RNTO, and nothing else. The rename is a request of its own rather than the
// upload's POSTQUOTE: that would save some 0.2 ms a file on loopback, but
// would tie the two steps the job keeps apart.

#include "publish/transports_p.h"

#include "core/escaping.h"
#include "core/systemtext.h"

#include <QCoreApplication>
#include <QFile>

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// For the texts marked with QT_TRANSLATE_NOOP("Publish", ...).
QString Tr(const char *text)
{
    return QCoreApplication::translate("Publish", text);
}

// Overwrites bytes that held a password before they are freed.
void Wipe(QByteArray &bytes)
{
    std::fill(bytes.begin(), bytes.end(), '\0');
    bytes.clear();
}

void Wipe(QString &text)
{
    std::fill(text.begin(), text.end(), QChar());
    text.clear();
}

// ~/.netrc's password for a host and user, read here rather than by curl
// (CURLOPT_NETRC): curl reads the file only while it logs in and cannot tell
// beforehand whether it holds the password, which decides whether to ask for
// one; a single reader for both keeps the two from ever disagreeing. The
// format is curl's: "machine", "default", "login", "password", "account",
// "macdef" (its lines are skipped up to an empty one), double-quoted tokens
// with \" \\ \n \r \t, and, as curl does for a URL naming its user, only an
// entry whose login is that user gives its password.
struct NetrcLookup {
    MaybeFailure Failure;
    std::optional<QByteArray> Password;
};

class NetrcReader
{
public:
    explicit NetrcReader(const QByteArray &text)
        : m_text(text)
    {}

    std::optional<QByteArray> Find(const QByteArray &host, const QByteArray &user)
    {
        bool matching = false;
        std::optional<QByteArray> login, password;
        const auto found = [&] { return matching && password && login == user; };
        while (const std::optional<QByteArray> token = Next()) {
            if (*token == "machine" || *token == "default" || *token == "macdef") {
                if (found())
                    return password;
                login.reset();
                password.reset();
                matching = false;
                if (*token == "machine") {
                    const std::optional<QByteArray> name = Next();
                    matching = name && name->compare(host, Qt::CaseInsensitive) == 0;
                } else if (*token == "default") {
                    matching = true;
                } else {
                    Next(); // the macro's name; its lines run to an empty one
                    const qsizetype end = m_text.indexOf("\n\n", m_at);
                    m_at = end < 0 ? m_text.size() : end + 2;
                }
            } else if (*token == "login") {
                login = Next();
            } else if (*token == "password") {
                password = Next();
            } else if (*token == "account") {
                Next();
            }
        }
        if (found())
            return password;
        return std::nullopt;
    }

private:
    std::optional<QByteArray> Next()
    {
        const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
        while (m_at < m_text.size() && space(m_text[m_at]))
            ++m_at;
        if (m_at >= m_text.size())
            return std::nullopt;
        QByteArray token;
        if (m_text[m_at] != '"') {
            const qsizetype start = m_at;
            while (m_at < m_text.size() && !space(m_text[m_at]))
                ++m_at;
            return m_text.mid(start, m_at - start);
        }
        for (++m_at; m_at < m_text.size() && m_text[m_at] != '"'; ++m_at) {
            char c = m_text[m_at];
            if (c == '\\' && m_at + 1 < m_text.size()) {
                c = m_text[++m_at];
                c = c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
            }
            token += c;
        }
        ++m_at; // the closing quote
        return token;
    }

    const QByteArray &m_text;
    qsizetype m_at = 0;
};

NetrcLookup ReadNetrc(const QString &home, const QByteArray &host, const QByteArray &user)
{
    const QString path = home + "/.netrc"_L1;
    // Not blocking on a FIFO, and never more than a netrc could sensibly hold.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0 && errno == ENOENT)
        return {};
    const auto cannotRead = [&path](const QString &reason) {
        return NetrcLookup{
            Failure::Plain(QCoreApplication::translate("Publish", "cannot read \"%1\": %2").arg(Escaped(path), reason)),
            {}};
    };
    if (fd < 0)
        return cannotRead(SystemText(errno));
    struct stat status {};
    QByteArray text;
    int error = 0;
    if (::fstat(fd, &status) != 0) {
        error = errno;
    } else if (!S_ISREG(status.st_mode) || status.st_size > 1024 * 1024) {
        ::close(fd);
        return cannotRead(QCoreApplication::translate("Publish", "it is not a regular file of at most 1 MiB"));
    } else {
        text.resize(status.st_size);
        qsizetype done = 0;
        while (done < text.size()) {
            const ssize_t count = ::read(fd, text.data() + done, size_t(text.size() - done));
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0) {
                error = count < 0 ? errno : 0;
                break;
            }
            done += count;
        }
        text.truncate(done);
    }
    ::close(fd);
    if (error != 0) {
        Wipe(text);
        return cannotRead(SystemText(error));
    }
    NetrcLookup lookup{std::nullopt, NetrcReader(text).Find(host, user)};
    Wipe(text);
    return lookup;
}

// curl_global_init is not thread-safe and must run once, before any handle.
bool CurlReady()
{
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

// Control characters cannot go into an FTP command (a line break would end
// it and start another), and curl refuses them in a URL.
bool Sendable(QByteArrayView path)
{
    return std::none_of(path.begin(), path.end(), [](char c) { return uchar(c) < 0x20 || c == 0x7f; });
}

// The address of path under base, each segment percent-encoded from its bytes.
QByteArray UrlPath(const QByteArray &path)
{
    QByteArray encoded;
    const QList<QByteArray> segments = path.split('/');
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (i > 0)
            encoded += '/';
        encoded += segments[i].toPercentEncoding();
    }
    return encoded;
}

// Signals from outside wait while curl works on this thread. The program
// catches SIGINT and SIGTERM without SA_RESTART to stop between files, and
// most waits of curl take the EINTR as a wait that ended with nothing to
// do; but libcurl 7.88 makes FTPS's TLS handshake on the control connection
// a blocking one, and there an interrupted wait is taken for a timeout
// ("SSL connection timeout"). A signal held is delivered when the operation
// ends, which is when the job looks for it anyway; the faults a thread
// causes itself are never held.
class SignalsHeld
{
public:
    SignalsHeld()
    {
        sigset_t outside;
        sigfillset(&outside);
        for (const int own : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT, SIGSYS})
            sigdelset(&outside, own);
        m_held = pthread_sigmask(SIG_BLOCK, &outside, &m_previous) == 0;
    }
    ~SignalsHeld()
    {
        if (m_held)
            pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }
    SignalsHeld(const SignalsHeld &) = delete;
    SignalsHeld &operator=(const SignalsHeld &) = delete;

private:
    sigset_t m_previous{};
    bool m_held = false;
};

struct UploadState {
    QByteArrayView Bytes;
    qint64 At = 0;
    const std::function<void(qint64)> *Sent = nullptr;
    qint64 Heard = -1;
};

class FtpTransport final : public Transport
{
public:
    FtpTransport(const PublishAddress &address, const TransportLogin &login)
        : m_address(address)
        , m_login(login)
    {
        const QByteArray host = address.Host.contains(u':') ? '[' + address.Host.toUtf8() + ']' : address.Host.toUtf8();
        // ftps:// is explicit TLS on the FTP port: the URL is ftp:// and TLS is required.
        m_root = "ftp://" + host + ':' + QByteArray::number(address.EffectivePort()) + '/';
        const QByteArray path = address.Path.toUtf8();
        // curl takes the path after the host's "/" from the login folder, as
        // FTP commands without a leading "/" do.
        m_folder = path.mid(1);
        m_base = m_root + UrlPath(m_folder);
    }

    ~FtpTransport() override
    {
        if (m_easy != nullptr)
            curl_easy_cleanup(m_easy);
        if (m_multi != nullptr)
            curl_multi_cleanup(m_multi);
    }

    MaybeFailure Connect() override;
    bool RenameReplaces() const override { return true; }
    RemoteListing List(const QByteArray &folder) override;
    MaybeFailure MakeFolder(const QByteArray &folder) override;
    MaybeFailure Upload(const QByteArray &path, QByteArrayView bytes,
                        const std::function<void(qint64 sent)> &sent) override;
    MaybeFailure Rename(const QByteArray &from, const QByteArray &to) override;
    MaybeFailure Remove(const QByteArray &path) override;

private:
    // One operation's options over those set once: each starts from these.
    void Reset(const QByteArray &url);
    // Runs the operation set up on the handle to its end.
    CURLcode Perform();
    // Commands alone, on the connection, with no transfer.
    CURLcode Commands(const QList<QByteArray> &commands);
    // The path as commands name it: from the login folder, no trailing "/".
    QByteArray CommandPath(const QByteArray &path) const
    {
        QByteArray full = m_folder + path;
        while (full.endsWith('/'))
            full.chop(1);
        return full;
    }
    QByteArray Command(const char *verb, const QByteArray &path) const
    {
        const QByteArray full = CommandPath(path);
        return full.isEmpty() ? QByteArray(verb) : verb + (' ' + full);
    }
    // Whether folder exists on the server as a folder (MLST).
    bool FolderExists(const QByteArray &folder);
    // The failure of what ("cannot upload ..."), with curl's and the server's reasons.
    Failure Fail(const QString &what, CURLcode code) const;
    QString Named(const char *text, const QByteArray &path) const
    {
        return Tr(text).arg(Escaped(m_address.TextOf(path)));
    }
    MaybeFailure Unsendable(const char *text, const QByteArray &path) const;
    int ReplyCode() const;

    static int Debug(CURL *, curl_infotype type, char *data, size_t size, void *self);
    static size_t Write(char *data, size_t size, size_t count, void *self);
    static size_t Read(char *data, size_t size, size_t count, void *upload);
    static int Progress(void *upload, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent);

    PublishAddress m_address;
    TransportLogin m_login;
    QByteArray m_root; // ftp://host:port/, the login folder
    QByteArray m_folder; // the address's folder from the login folder, "" or ending in "/"
    QByteArray m_base; // the address's folder as a URL
    CURLM *m_multi = nullptr;
    CURL *m_easy = nullptr;
    bool m_connected = false;
    char m_error[CURL_ERROR_SIZE] = {};
    QList<QByteArray> m_replying; // the lines of the reply being read
    QList<QByteArray> m_reply; // the last whole reply of the server, its lines
    QByteArray m_received; // a listing
    quint64 m_events = 0; // calls from curl: whether it got anywhere
    UploadState m_upload;
};

void FtpTransport::Reset(const QByteArray &url)
{
    curl_easy_setopt(m_easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(m_easy, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(m_easy, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(m_easy, CURLOPT_CUSTOMREQUEST, nullptr);
    curl_easy_setopt(m_easy, CURLOPT_QUOTE, nullptr);
    curl_easy_setopt(m_easy, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(m_easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(-1));
    m_received.clear();
}

CURLcode FtpTransport::Perform()
{
    m_error[0] = '\0';
    m_replying.clear();
    m_reply.clear();
    const SignalsHeld held;
    if (curl_multi_add_handle(m_multi, m_easy) != CURLM_OK)
        return CURLE_OUT_OF_MEMORY;
    int running = 1;
    while (running > 0) {
        const quint64 before = m_events;
        if (curl_multi_perform(m_multi, &running) != CURLM_OK)
            break;
        // curl's FTP steps do not always leave it a socket or timer to wait
        // for: after the EPSV reply it connects the data socket only on the
        // next call, and a wait would last its whole timeout each file. So
        // it is called again at once while it gets anywhere, and waited on
        // only when a call did nothing.
        if (running > 0 && m_events == before)
            curl_multi_poll(m_multi, nullptr, 0, 10, nullptr);
    }
    CURLcode result = CURLE_OUT_OF_MEMORY;
    int left = 0;
    while (const CURLMsg *message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == m_easy)
            result = message->data.result;
    }
    curl_multi_remove_handle(m_multi, m_easy);
    return result;
}

CURLcode FtpTransport::Commands(const QList<QByteArray> &commands)
{
    curl_slist *list = nullptr;
    for (const QByteArray &command : commands) {
        curl_slist *longer = curl_slist_append(list, command.constData());
        if (longer == nullptr) {
            curl_slist_free_all(list);
            return CURLE_OUT_OF_MEMORY;
        }
        list = longer;
    }
    Reset(m_root);
    curl_easy_setopt(m_easy, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(m_easy, CURLOPT_QUOTE, list);
    const CURLcode result = Perform();
    curl_easy_setopt(m_easy, CURLOPT_QUOTE, nullptr);
    curl_slist_free_all(list);
    return result;
}

int FtpTransport::Debug(CURL *, curl_infotype type, char *data, size_t size, void *self)
{
    auto *transport = static_cast<FtpTransport *>(self);
    ++transport->m_events;
    // Only what the server says: the commands sent (the password among
    // them) are never looked at.
    if (type != CURLINFO_HEADER_IN)
        return 0;
    QByteArray line(data, qsizetype(std::min<size_t>(size, 512)));
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (transport->m_replying.size() < 20)
        transport->m_replying.append(line);
    // "123 text" ends a reply, "123-text" and other lines go on.
    if (line.size() >= 4 && line[3] == ' '
        && std::all_of(line.begin(), line.begin() + 3, [](char c) { return c >= '0' && c <= '9'; })) {
        transport->m_reply = std::exchange(transport->m_replying, {});
        transport->m_reply.last() = line;
    }
    return 0;
}

size_t FtpTransport::Write(char *data, size_t size, size_t count, void *self)
{
    auto *transport = static_cast<FtpTransport *>(self);
    ++transport->m_events;
    // A listing bigger than this is no folder of pages; refusing it keeps a
    // hostile server from filling the memory.
    if (transport->m_received.size() + qsizetype(size * count) > 16 * 1024 * 1024)
        return 0;
    transport->m_received.append(data, qsizetype(size * count));
    return size * count;
}

size_t FtpTransport::Read(char *data, size_t size, size_t count, void *upload)
{
    auto *state = static_cast<UploadState *>(upload);
    const qint64 length = std::min<qint64>(qint64(size * count), state->Bytes.size() - state->At);
    if (length > 0) // an empty file's bytes may have no address at all
        std::memcpy(data, state->Bytes.data() + state->At, size_t(length));
    state->At += length;
    return size_t(length);
}

int FtpTransport::Progress(void *upload, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent)
{
    auto *state = static_cast<UploadState *>(upload);
    if (state->Sent != nullptr && *state->Sent && sent != state->Heard) {
        state->Heard = sent;
        (*state->Sent)(sent);
    }
    return 0;
}

int FtpTransport::ReplyCode() const
{
    if (m_reply.isEmpty())
        return 0;
    return m_reply.last().left(3).toInt();
}

Failure FtpTransport::Fail(const QString &what, CURLcode code) const
{
    const int reply = ReplyCode();
    long osError = 0;
    curl_easy_getinfo(m_easy, CURLINFO_OS_ERRNO, &osError);
    QString reason;
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        reason = QCoreApplication::translate("Publish", "the host name is unknown");
        break;
    case CURLE_COULDNT_CONNECT:
        reason = osError == ECONNREFUSED ? QCoreApplication::translate("Publish", "the server refused the connection")
                                         : QCoreApplication::translate("Publish", "the server cannot be reached");
        break;
    case CURLE_OPERATION_TIMEDOUT:
        reason = QCoreApplication::translate("Publish", "the server stopped answering");
        break;
    case CURLE_LOGIN_DENIED:
        reason = QCoreApplication::translate("Publish", "the server refused the user name or password");
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
        reason = QCoreApplication::translate("Publish", "the server's certificate is not trusted");
        break;
    case CURLE_SSL_CACERT_BADFILE:
        reason = QCoreApplication::translate("Publish", "the certificate authorities cannot be read");
        break;
    case CURLE_USE_SSL_FAILED:
        reason = QCoreApplication::translate("Publish", "the server does not offer TLS");
        break;
    case CURLE_SSL_CONNECT_ERROR:
        reason = QCoreApplication::translate("Publish", "the secure connection failed");
        break;
    case CURLE_WRITE_ERROR:
        reason = QCoreApplication::translate("Publish", "the listing is too long");
        break;
    default:
        break;
    }
    if (reason.isEmpty()) {
        switch (reply) {
        case 421:
            reason = QCoreApplication::translate("Publish", "the server closed the connection");
            break;
        case 530:
            reason = QCoreApplication::translate("Publish", "not logged in");
            break;
        case 452:
        case 552:
            reason = QCoreApplication::translate("Publish", "the server's disk is full");
            break;
        case 553:
            reason = QCoreApplication::translate("Publish", "permission denied");
            break;
        case 450:
        case 550:
            reason = QCoreApplication::translate("Publish", "no such file, or permission denied");
            break;
        default:
            break;
        }
    }
    if (reason.isEmpty()) {
        switch (code) {
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_FTP_WEIRD_SERVER_REPLY:
        case CURLE_FTP_ACCEPT_FAILED:
        case CURLE_FTP_CANT_GET_HOST:
        case CURLE_FTP_WEIRD_PASV_REPLY:
            reason = QCoreApplication::translate("Publish", "the connection was dropped");
            break;
        default:
            reason = reply >= 400 ? QCoreApplication::translate("Publish", "the server refused")
                                  : QString::fromUtf8(curl_easy_strerror(code));
            break;
        }
    }
    const QString curl = Escaped(QString::fromUtf8(m_error[0] != '\0' ? m_error : curl_easy_strerror(code)));
    // A reply of success (a certificate refused after "234 AUTH TLS OK")
    // would only mislead.
    if (reply >= 400)
        return Failure::Plain(QCoreApplication::translate("Publish", "%1: %2; the server replied %3 (curl: %4)")
                                  .arg(what, reason, Quoted(QString::fromUtf8(m_reply.last())), curl));
    return Failure::Plain(QCoreApplication::translate("Publish", "%1: %2 (curl: %3)").arg(what, reason, curl));
}

MaybeFailure FtpTransport::Unsendable(const char *text, const QByteArray &path) const
{
    if (Sendable(path))
        return std::nullopt;
    return Failure::Plain(
        QCoreApplication::translate("Publish", "%1: FTP cannot send a name holding control characters")
            .arg(Named(text, path)));
}

MaybeFailure FtpTransport::Connect()
{
    if (m_connected)
        return std::nullopt;
    const QString where =
        QCoreApplication::translate("Publish", "cannot log in to \"%1\"").arg(Escaped(m_address.Text()));
    if (!Sendable(m_folder) || !Sendable(m_address.User.toUtf8()))
        return Failure::Plain(
            QCoreApplication::translate("Publish", "%1: FTP cannot send a name holding control characters").arg(where));
    if (!CurlReady() || (m_multi == nullptr && (m_multi = curl_multi_init()) == nullptr)
        || (m_easy == nullptr && (m_easy = curl_easy_init()) == nullptr))
        return Failure::Plain(QCoreApplication::translate("Publish", "%1: %2")
                                  .arg(where, QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT))));

    const QByteArray host = m_address.Host.toUtf8(), user = m_address.User.toUtf8();
    NetrcLookup netrc = ReadNetrc(m_login.Home, host, user);
    if (netrc.Failure)
        return netrc.Failure;
    QByteArray password;
    if (netrc.Password) {
        password = std::move(*netrc.Password);
    } else {
        std::optional<QString> asked;
        if (m_login.AskPassword)
            asked = m_login.AskPassword(QCoreApplication::translate("Publish", "Password for %1@%2:")
                                            .arg(Escaped(m_address.User), Escaped(m_address.Host)));
        if (!asked)
            return Failure::Plain(
                QCoreApplication::translate("Publish", "%1: no password for it in \"%2\", and none could be asked for")
                    .arg(where, Escaped(m_login.Home + "/.netrc"_L1)));
        password = asked->toUtf8();
        Wipe(*asked);
    }
    // PASS and the password end at the line's end: a line break in it
    // would send the rest as a command of its own.
    if (password.contains('\r') || password.contains('\n') || password.contains('\0')) {
        Wipe(password);
        return Failure::Plain(
            QCoreApplication::translate("Publish", "%1: the password holds a line break or NUL, which FTP cannot send")
                .arg(where));
    }

    curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_easy, CURLOPT_ERRORBUFFER, m_error);
    curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(m_easy, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(m_easy, CURLOPT_PASSWORD, password.constData()); // curl keeps its own copy
    Wipe(password);
    curl_easy_setopt(m_easy, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(m_easy, CURLOPT_FTP_USE_EPSV, 1L);
    // A dead server or a stalled connection ends the run rather than hanging it.
    curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT, 20L);
    curl_easy_setopt(m_easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, 60L);
    curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_TIME, 60L);
    // The server's replies come only through the debug callback, which curl
    // calls only when verbose; it prints nothing itself then.
    curl_easy_setopt(m_easy, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(m_easy, CURLOPT_DEBUGFUNCTION, &FtpTransport::Debug);
    curl_easy_setopt(m_easy, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &FtpTransport::Write);
    curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_READFUNCTION, &FtpTransport::Read);
    curl_easy_setopt(m_easy, CURLOPT_READDATA, &m_upload);
    curl_easy_setopt(m_easy, CURLOPT_XFERINFOFUNCTION, &FtpTransport::Progress);
    curl_easy_setopt(m_easy, CURLOPT_XFERINFODATA, &m_upload);
    if (m_address.Kind == PublishAddress::Protocol::Ftps) {
        curl_easy_setopt(m_easy, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        curl_easy_setopt(m_easy, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS)); // not "AUTH SSL" first
        curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!m_login.CaFile.isEmpty()) {
            curl_easy_setopt(m_easy, CURLOPT_CAINFO, QFile::encodeName(m_login.CaFile).constData());
            curl_easy_setopt(m_easy, CURLOPT_CAPATH, nullptr); // that file's authorities alone
        }
    }

    // Logging in is all: a wrong password or certificate fails here, before any file.
    Reset(m_root);
    curl_easy_setopt(m_easy, CURLOPT_NOBODY, 1L);
    if (const CURLcode result = Perform(); result != CURLE_OK)
        return Fail(where, result);
    m_connected = true;
    return std::nullopt;
}

bool FtpTransport::FolderExists(const QByteArray &folder)
{
    if (Commands({Command("MLST", folder)}) != CURLE_OK)
        return false;
    // "250-Listing x", " type=dir;... x", "250 End."
    for (const QByteArray &line : std::as_const(m_reply)) {
        if (line.startsWith(' '))
            return line.toLower().startsWith(" type=dir;") || line.toLower().contains(";type=dir;");
    }
    return false;
}

RemoteListing FtpTransport::List(const QByteArray &folder)
{
    constexpr const char *what = QT_TRANSLATE_NOOP("Publish", "cannot list \"%1\"");
    if (MaybeFailure failure = Unsendable(what, folder))
        return {failure, false, {}};
    QByteArray url = m_base + UrlPath(folder);
    if (!url.endsWith('/'))
        url += '/';
    Reset(url);
    // MLSD gives exact sizes and types, where LIST's columns vary by server.
    curl_easy_setopt(m_easy, CURLOPT_CUSTOMREQUEST, "MLSD");
    const CURLcode result = Perform();
    if (result != CURLE_OK) {
        const Failure failure = Fail(Named(what, folder), result);
        // MLSD's 550 is the same for a missing folder and an unreadable one;
        // MLST's is not.
        if (ReplyCode() == 550 && Commands({Command("MLST", folder)}) != CURLE_OK && ReplyCode() == 550)
            return {std::nullopt, true, {}};
        return {failure, false, {}};
    }
    RemoteListing listing;
    for (QByteArray line : m_received.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // "type=file;size=6;modify=...; name": facts, one space, the name.
        const qsizetype space = line.indexOf(' ');
        if (space < 0)
            continue;
        RemoteEntry entry;
        entry.Name = line.mid(space + 1);
        QByteArray type;
        for (const QByteArray &fact : line.left(space).split(';')) {
            const qsizetype equals = fact.indexOf('=');
            const QByteArray name = fact.left(equals).toLower();
            if (name == "type")
                type = fact.mid(equals + 1).toLower();
            else if (name == "size")
                entry.Size = fact.mid(equals + 1).toLongLong();
        }
        if (type == "cdir" || type == "pdir" || entry.Name.isEmpty() || entry.Name == "." || entry.Name == ".."
            || entry.Name.contains('/'))
            continue;
        entry.Folder = type == "dir";
        listing.Entries.append(entry);
    }
    return listing;
}

MaybeFailure FtpTransport::MakeFolder(const QByteArray &folder)
{
    constexpr const char *what = QT_TRANSLATE_NOOP("Publish", "cannot create the folder \"%1\"");
    if (MaybeFailure failure = Unsendable(what, folder))
        return failure;
    const CURLcode result = Commands({Command("MKD", folder)});
    if (result == CURLE_OK)
        return std::nullopt;
    Failure failure = Fail(Named(what, folder), result);
    // A folder already there is refused like any other (550, or 521 on
    // some servers); only the folder's being there now makes that no failure.
    if (ReplyCode() >= 500 && ReplyCode() < 600 && FolderExists(folder))
        return std::nullopt;
    return failure;
}

MaybeFailure FtpTransport::Upload(const QByteArray &path, QByteArrayView bytes,
                                  const std::function<void(qint64 sent)> &sent)
{
    constexpr const char *what = QT_TRANSLATE_NOOP("Publish", "cannot upload \"%1\"");
    if (MaybeFailure failure = Unsendable(what, path))
        return failure;
    Reset(m_base + UrlPath(path));
    curl_easy_setopt(m_easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(m_easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(bytes.size()));
    m_upload = {bytes, 0, &sent, -1};
    if (sent)
        curl_easy_setopt(m_easy, CURLOPT_NOPROGRESS, 0L);
    const CURLcode result = Perform();
    m_upload = {};
    if (result != CURLE_OK)
        return Fail(Named(what, path), result);
    return std::nullopt;
}

MaybeFailure FtpTransport::Rename(const QByteArray &from, const QByteArray &to)
{
    const QString what = QCoreApplication::translate("Publish", "cannot rename \"%1\" to \"%2\"")
                             .arg(Escaped(m_address.TextOf(from)), Escaped(m_address.TextOf(to)));
    if (!Sendable(from) || !Sendable(to))
        return Failure::Plain(
            QCoreApplication::translate("Publish", "%1: FTP cannot send a name holding control characters").arg(what));
    if (const CURLcode result = Commands({Command("RNFR", from), Command("RNTO", to)}); result != CURLE_OK)
        return Fail(what, result);
    return std::nullopt;
}

MaybeFailure FtpTransport::Remove(const QByteArray &path)
{
    constexpr const char *what = QT_TRANSLATE_NOOP("Publish", "cannot remove \"%1\"");
    if (MaybeFailure failure = Unsendable(what, path))
        return failure;
    if (const CURLcode result = Commands({Command("DELE", path)}); result != CURLE_OK)
        return Fail(Named(what, path), result);
    return std::nullopt;
}

} // namespace

std::unique_ptr<Transport> MakeFtpTransport(const PublishAddress &address, const TransportLogin &login)
{
    return std::make_unique<FtpTransport>(address, login);
}
