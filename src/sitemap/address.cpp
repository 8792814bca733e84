// Addresses as a sitemap takes them: percent-encoded, then XML-escaped.
#include "sitemap/address.h"

#include "sitemap/pathencoding_p.h"

#include <QUrl>

using namespace Qt::StringLiterals;

// Cuts the base at "://" and at the first "/" after it, so that AppendPath sees the path alone;
// without "://" the whole text goes through it, and "a b/" becomes "a%20b/".
QByteArray EncodeBaseUrl(const QString &baseUrl)
{
    const qsizetype schemeEnd = baseUrl.indexOf(u"://"_s);
    if (schemeEnd < 0) {
        QByteArray out;
        AppendPath(out, baseUrl.toUtf8(), true);
        return out;
    }
    const qsizetype authorityStart = schemeEnd + 3;
    qsizetype pathStart = baseUrl.indexOf(u'/', authorityStart);
    if (pathStart < 0)
        pathStart = baseUrl.size();
    const QString authority = baseUrl.sliced(authorityStart, pathStart - authorityStart);

    QByteArray out = baseUrl.first(authorityStart).toUtf8();
    bool ascii = true;
    for (const QChar c : authority)
        ascii = ascii && c.unicode() < 0x80;
    // An ASCII authority is copied unparsed, which keeps its letter case and port as typed.
    if (ascii) {
        out += authority.toLatin1();
    } else {
        const QUrl url(baseUrl);
        // toAce gives an empty result for a host it cannot convert, hence the second form.
        QByteArray host = QUrl::toAce(url.host());
        if (host.isEmpty())
            host = url.host(QUrl::FullyEncoded).toUtf8();
        out += host;
        if (url.port() != -1)
            out += ':' + QByteArray::number(url.port());
    }
    AppendPath(out, baseUrl.sliced(pathStart).toUtf8(), true);
    return out;
}
