#pragma once

// Publish: the site's pages and sitemap onto the server folder PublishUrl,
// only what changed since the last publish to that address, each file
// replacing its old copy whole; nothing the program did not publish there is
// touched. RunPublishJob reads top to bottom in the order it happens.

#include "jobs/jobcontext.h"
#include "publish/transport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What publish does, or would do, with one file.
enum class PublishAction {
    Upload, // sent: new, changed, or (--verify) missing or of another size on the server
    Unchanged, // its bytes are what was last published there
    Remove, // published there once, gone here since: removed with --prune
    Kept, // due for removal, but its size on the server is no longer what was sent: left alone
};

// The words of a dry run's lines ("upload\tchacaras/x.php"): a contract for
// scripts, never translated.
inline constexpr char UploadWord[] = "upload";
inline constexpr char UnchangedWord[] = "unchanged";
inline constexpr char RemoveWord[] = "remove";
inline constexpr char KeptWord[] = "kept";
const char *PublishWord(PublishAction action);

struct PublishProgress {
    qsizetype Files = 0; // files sent so far
    qsizetype FilesTotal = 0; // files to send
    qint64 Bytes = 0; // bytes sent so far, the file in flight's included
    qint64 BytesTotal = 0;
};

struct PublishJob {
    bool DryRun = false; // tell, send nothing; connects only with Verify
    bool Prune = false; // remove what was published here and is gone locally
    bool Verify = false; // list the server and send what is missing or of another size there
    QString CaFile; // FTPS: the authorities to trust instead of the system's
    // FTP and FTPS: asked for the password when ~/.netrc has none; returns
    // nothing when no one can answer. May be empty.
    std::function<std::optional<QString>(const QString &prompt)> AskPassword;
    // Hears each file's path under SiteRoot ("chacaras/x.php", "sitemap.xml")
    // once it is done (a real run) or as planned (a dry run). May be empty.
    std::function<void(PublishAction action, const QByteArray &path)> File;
    // Hears the progress as bytes go; false stops the run after the file
    // being sent (Cancel), as a stop signal does. May be empty.
    std::function<bool(const PublishProgress &progress)> Progress;
    // Hears once that another publish from this folder to this address has
    // held the publish record for over a second. May be empty.
    std::function<void()> Waiting;
    // The server's transport; empty: the one for the address's protocol
    // (OpenTransport). Tests give a server of their own here.
    std::function<OpenedTransport(const PublishAddress &address, const TransportLogin &login)> OpenServer;
};

struct [[nodiscard]] PublishJobResult {
    MaybeFailure Failure;
    QString Address; // the server folder, as messages show it
    qsizetype Uploaded = 0;
    qsizetype Unchanged = 0;
    qsizetype Removed = 0;
    qsizetype Kept = 0;
    qint64 BytesSent = 0;
    bool Cancelled = false; // stopped by Cancel or a stop signal; Failure says so too
    QStringList Warnings; // plain FTP, files kept
    QStringList Notes; // a server that cannot replace by rename
    // One line for the status line and the command line's end: what was
    // sent, kept and removed, or that nothing needed sending.
    QString Summary;

    operator MaybeFailure() const { return Failure; }
};

// The record of what was published to address from siteRoot, as a file name
// in siteRoot (one per address: publishing one site to two servers keeps two).
QString PublishRecordFileName(const QString &address);

// Reads and checks the settings (SiteRoot must exist, PublishUrl must be
// set), finds the pages of the five page folders and the sitemap with its
// parts, compares them with the publish record, then, unless a dry run
// without Verify, connects and sends what changed.
PublishJobResult RunPublishJob(const JobSettings &settings, const PublishJob &job);
