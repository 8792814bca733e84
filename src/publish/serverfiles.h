#pragma once

// A file replaced on the server whole, and what an interrupted replacement
// leaves behind. The bytes go up under a name of the program's own in the
// file's folder, then that name is renamed over the file's. Where the server
// cannot rename over an existing file (OpenSSH's SFTP through the libraries
// Debian has: plain RENAME refuses an existing target), the old file is
// renamed aside first, the new one in, and the old one removed: for the one
// round trip between the two renames a visitor asking for that page gets
// "not found", never a part of it.
//
// The program's names are hidden, never "*.php" (so neither the sitemap nor
// the web server's PHP takes them for a page), and made from a digest of the
// file's name, so that they fit any name's length.

#include "publish/transport.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <functional>

// The name a file's new bytes are uploaded under, and its old bytes' name
// while they are moved aside; in the file's folder.
QByteArray UploadName(const QByteArray &path);
QByteArray AsideName(const QByteArray &path);

// Whether name (alone) is one of those, of any file.
bool IsInFlightName(QByteArrayView name);

// What the caller knows of the name on the server.
enum class ServerName {
    Free,
    Taken,
    Unknown, // the folder was not listed: a rename that fails is taken for Taken
};

// Puts bytes at path, replacing what holds the name whole. sent hears the
// bytes sent so far.
[[nodiscard]] MaybeFailure PutWhole(Transport &transport, const QByteArray &path, QByteArrayView bytes, ServerName name,
                                    const std::function<void(qint64 sent)> &sent = {});

// Removes from folder (as listed: listing) what an interrupted publish left:
// every upload name, and every aside name, which is first renamed back to its
// file's name when that is missing (so the old bytes are served again until
// they are sent anew). names: the files of that folder the program may have
// been replacing, to find an aside name's own. The listing is brought up to
// date. A dry run plans: the listing becomes what the clearing would make of
// it, and the server is left as it is.
enum class ServerChanges { Made, Planned };
[[nodiscard]] MaybeFailure ClearInFlight(Transport &transport, const QByteArray &folder, QList<RemoteEntry> &listing,
                                         const QList<QByteArray> &names,
                                         ServerChanges changes = ServerChanges::Made);
