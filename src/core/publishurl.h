#pragma once

#include "core/failure.h"

#include <QString>

// Where publish puts the site: the server folder that stands for SiteRoot.
// Written once in the settings as an address,
//   sftp://user@host[:port]/path/   ftps://user@host[:port]/path/   ftp://...
// with no password: SFTP logs in with the user's keys, FTP with ~/.netrc or a
// password asked for when needed, and neither is ever kept in the settings.
struct PublishAddress {
    enum class Protocol {
        Sftp,
        Ftps, // explicit TLS on the FTP port ("AUTH TLS"), as hosting plans offer it
        Ftp,
    };
    Protocol Kind = Protocol::Sftp;
    QString User; // as typed, percent-decoded
    QString Host; // a name, an IPv4 address or an IPv6 one without brackets
    int Port = 0; // 0: the protocol's own (22 or 21)
    // The server folder, percent-decoded, beginning and ending in "/". SFTP
    // takes it from the server's root ("/~/" is the home folder), FTP from
    // the folder the login starts in, as curl and lftp take such addresses.
    QString Path;

    int EffectivePort() const;
    // "sftp", "ftps" or "ftp".
    QString Scheme() const;
    // The address as messages and records show it: scheme://user@host[:port]/path/.
    QString Text() const;
    // The address of path under the folder, for messages ("sftp://u@h/site/chacaras/x.php").
    QString TextOf(QByteArrayView path) const;
};

struct [[nodiscard]] ParsedPublishAddress {
    MaybeFailure Failure; // a usage failure: the reason alone
    PublishAddress Address;
};

// The address in value, or what is wrong with it (the reason alone, as a
// setting's check gives it). An empty value is no address.
ParsedPublishAddress ParsePublishUrl(const QString &value);

// value as messages may show it: a password typed into it by mistake
// replaced by "***".
QString WithoutPassword(const QString &value);

// The setting's check: empty (publish is not set up) or a sound address.
[[nodiscard]] MaybeFailure CheckPublishUrl(const QString &value);
