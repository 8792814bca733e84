#pragma once

// What was published to one server address: each file's path under SiteRoot
// with the size and digest of the bytes that reached the server whole. Kept
// in SiteRoot as a hidden file of its own per address, which publish never
// sends (it sends only pages and sitemap files).
//
// The file is a journal: a line is appended as soon as a file is in place on
// the server (or gone from it), so a run killed at any point leaves a record
// that holds exactly what reached the server; a torn last line is ignored.
// The end of a run writes it anew, one line a file. While a run holds it,
// the file is locked: two publishes to one address take turns.
//
//   landing-pages publish record 1
//   address<TAB>sftp://user@host/path/
//   put<TAB>SIZE<TAB>SHA1-HEX<TAB>STAMP<TAB>PATH     (PATH percent-encoded)
//   gone<TAB>PATH
//   begin                                  (a run began changing the server)
//
// STAMP is the local file's change time and inode as they were when its
// bytes were read ("-" for none): a file whose stamp and size are the same
// again has not been written since, and need not be read to be known
// unchanged. A file changed in the same tick of the clock as it was read
// would keep its stamp, so only a file left alone for a while before it was
// read gets one.
//
// A "begin" line that no end of a run has written over says a run stopped
// halfway: the server may hold names of the program's in flight anywhere.

#include "core/failure.h"
#include "core/regularfile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

struct PublishedFile {
    qint64 Size = 0;
    QByteArray Digest; // PageDigest of the bytes sent
    QByteArray Stamp; // see above; empty for none
};

class PublishRecord
{
public:
    enum class Access {
        Update, // locked for the run; created when missing
        Read, // a dry run's: read as it stands, nothing locked or made
    };
    // The record at path for address. waiting hears once that another run
    // has held it for over a second.
    PublishRecord(const QString &path, const QString &address, Access access,
                  const std::function<void()> &waiting = {});
    ~PublishRecord();
    PublishRecord(const PublishRecord &) = delete;
    PublishRecord &operator=(const PublishRecord &) = delete;

    const MaybeFailure &Failed() const { return failure; }
    // Lines that could not be read (they are forgotten: that only leaves
    // more to send and less to prune).
    const QStringList &Warnings() const { return warnings; }
    const std::map<QByteArray, PublishedFile> &Files() const { return files; }
    // The last run to this address stopped before its end.
    bool Unfinished() const { return unfinished; }

    // A run is about to change the server: noted at once, until Save(true).
    [[nodiscard]] MaybeFailure Begin();

    // path now holds these bytes on the server: noted at once.
    [[nodiscard]] MaybeFailure Put(const QByteArray &path, const PublishedFile &file);
    // path's local file was read and found as published: its new stamp is
    // kept at the next Save (nothing is noted at once: a stamp lost only
    // costs a read).
    void Restamp(const QByteArray &path, const QByteArray &stamp);
    bool Restamped() const { return restamped; }
    // path is no longer the program's on the server: noted at once.
    [[nodiscard]] MaybeFailure Forget(const QByteArray &path);
    // Writes the record anew, compact (removes it when it holds nothing);
    // finished: the run came to its end, so no name of its own is left in
    // flight on the server.
    [[nodiscard]] MaybeFailure Save(bool finished);

private:
    [[nodiscard]] MaybeFailure Append(const QByteArray &line);

    QString path;
    QString address;
    std::unique_ptr<ReplacedFileLock> lock;
    int appendFd = -1;
    bool startOver = false; // the file holds no record of this address yet
    bool unfinished = false;
    bool begun = false;
    bool restamped = false;
    std::map<QByteArray, PublishedFile> files;
    QStringList warnings;
    MaybeFailure failure;
};

// Applies a record's text to files: the lines after the header in order,
// the last word on a path winning; problems get one warning each, naming
// the line. False when the header or address is not this record's.
bool ReadPublishRecord(const QByteArray &text, const QString &address, std::map<QByteArray, PublishedFile> &files,
                       QStringList &problems, bool *unfinished = nullptr);
