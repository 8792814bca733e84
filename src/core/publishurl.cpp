// The publish address: parsed by Qt's URL parser, then held to the few forms
// a server folder can take, so that a mistyped address is refused when the
// settings are read and not halfway through a publish.

#include "core/publishurl.h"

#include <QCoreApplication>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

struct ProtocolRow {
    PublishAddress::Protocol kind;
    QLatin1StringView scheme;
    int port;
};

// The first row doubles as RowOf's fallback, so the order matters. The table has static storage,
// which lets RowOf return references into it.
constexpr ProtocolRow protocols[]{
    {PublishAddress::Protocol::Sftp, "sftp"_L1, 22},
    {PublishAddress::Protocol::Ftps, "ftps"_L1, 21},
    {PublishAddress::Protocol::Ftp, "ftp"_L1, 21},
};

const ProtocolRow &RowOf(PublishAddress::Protocol kind)
{
    for (const ProtocolRow &row : protocols) {
        if (row.kind == kind)
            return row;
    }
    return protocols[0];
}

// The text must be a literal marked with QT_TRANSLATE_NOOP in the "Settings" context, or its
// translation is not found here.
Failure Reason(const char *text)
{
    return Failure::Usage(QCoreApplication::translate("Settings", text));
}

} // namespace

int PublishAddress::EffectivePort() const
{
    return Port != 0 ? Port : RowOf(Kind).port;
}

QString PublishAddress::Scheme() const
{
    return RowOf(Kind).scheme;
}

// Assembled by QUrl, which encodes the decoded fields again and brackets an IPv6 host: a folder
// "/a b/" shows as "/a%20b/". The port appears only if one was set.
QString PublishAddress::Text() const
{
    QUrl url;
    url.setScheme(Scheme());
    url.setUserName(User);
    url.setHost(Host);
    if (Port != 0)
        url.setPort(Port);
    url.setPath(Path);
    return url.toString(QUrl::FullyEncoded);
}

// path must not begin with "/", because Text() already ends in one. Slashes inside it stay
// unencoded as separators.
QString PublishAddress::TextOf(QByteArrayView path) const
{
    return Text() + QString::fromLatin1(path.toByteArray().toPercentEncoding("/"));
}

ParsedPublishAddress ParsePublishUrl(const QString &value)
{
    const auto fail = [](const char *text) { return ParsedPublishAddress{Reason(text), {}}; };
    for (const QChar c : value) {
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return fail(QT_TRANSLATE_NOOP("Settings", "it must not contain whitespace or control characters"));
    }
    const QUrl url(value, QUrl::StrictMode);
    const ProtocolRow *row = nullptr;
    for (const ProtocolRow &candidate : protocols) {
        if (value.startsWith(candidate.scheme + "://"_L1, Qt::CaseInsensitive))
            row = &candidate;
    }
    if (!url.isValid() || row == nullptr || url.host().isEmpty())
        return fail(QT_TRANSLATE_NOOP("Settings",
                                      "it must be an sftp://, ftps:// or ftp:// address of the server folder, such"
                                      " as sftp://user@example.com/var/www/site/"));
    // Asked before anything else about the address: a password written here
    // would sit in a file others back up and read.
    const qsizetype authorityEnd = value.indexOf(u'/', row->scheme.size() + 3);
    const QStringView authority = QStringView(value).mid(row->scheme.size() + 3, authorityEnd - row->scheme.size() - 3);
    const qsizetype at = authority.lastIndexOf(u'@');
    // A colon counts only before the last "@"; after it, it introduces a port or belongs to an
    // IPv6 host.
    if (at >= 0 && authority.first(at).contains(u':'))
        return fail(QT_TRANSLATE_NOOP("Settings",
                                      "it must not hold a password: SFTP logs in with your SSH key, FTP and FTPS"
                                      " with the password in ~/.netrc or asked for when publishing"));
    if (url.userName().isEmpty())
        return fail(
            QT_TRANSLATE_NOOP("Settings", "it must name the user to log in as, such as sftp://user@example.com/site/"));
    if (url.hasQuery() || url.hasFragment())
        return fail(QT_TRANSLATE_NOOP("Settings", "it must not have a query (\"?\") or a fragment (\"#\")"));
    // Decoded before the checks below, so "/a/%2e%2e/" is seen as "/a/../" and refused.
    const QString path = url.path(QUrl::FullyDecoded);
    if (!path.startsWith(u'/') || !path.endsWith(u'/'))
        return fail(QT_TRANSLATE_NOOP("Settings",
                                      "it must end in the server folder and a \"/\", such as"
                                      " sftp://user@example.com/var/www/site/"));
    // Compares whole segments: "/a..b/" is allowed, "/a/../b/" is not.
    if (path.contains(u'\0') || path.split(u'/').contains(u".."_s))
        return fail(QT_TRANSLATE_NOOP("Settings", "its folder must not contain \"..\""));
    PublishAddress address;
    address.Kind = row->kind;
    address.User = url.userName(QUrl::FullyDecoded);
    address.Host = url.host(QUrl::FullyDecoded);
    // An address without a port gives 0, which EffectivePort later resolves from the table.
    address.Port = url.port(0);
    address.Path = path;
    return {std::nullopt, address};
}

QString WithoutPassword(const QString &value)
{
    const qsizetype start = value.indexOf("://"_L1);
    if (start < 0)
        return value;
    qsizetype end = value.indexOf(u'/', start + 3);
    if (end < 0)
        end = value.size();
    // Searching back from the end of the authority leaves out an "@" in the path.
    const qsizetype at = value.lastIndexOf(u'@', end - 1);
    const qsizetype colon = at > start ? value.indexOf(u':', start + 3) : -1;
    if (colon < 0 || colon > at)
        return value;
    return value.first(colon + 1) + "***"_L1 + value.sliced(at);
}

MaybeFailure CheckPublishUrl(const QString &value)
{
    // Let through here because ParsePublishUrl would refuse an empty value for its missing scheme.
    if (value.isEmpty())
        return std::nullopt;
    return ParsePublishUrl(value).Failure;
}
