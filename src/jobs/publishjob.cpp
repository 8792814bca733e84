// The publish job, top to bottom: settings, the local files, the publish
// record, the plan, then (unless a dry run without --verify) the server.

#include "jobs/publishjob.h"

#include "jobs/localfile.h"

#include "core/escaping.h"
#include "core/pagedigest.h"
#include "core/publishurl.h"
#include "core/regularfile.h"
#include "core/stopsignal.h"
#include "core/systemtext.h"
#include "core/translation.h"
#include "publish/publishrecord.h"
#include "publish/serverfiles.h"
#include "publish/transport.h"
#include "sitemap/pagescan.h"
#include "sitemap/sitemaprecord.h"
#include "sitemap/siteroot.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A file publish sends: its path under SiteRoot, as the server gets it.
struct LocalFile {
    QByteArray Path; // "chacaras/x.php", "sitemap.xml"
    QByteArray Folder; // "chacaras", or "" for SiteRoot itself
    qint64 Size = 0;
    QByteArray Digest;
    PublishAction Action = PublishAction::Unchanged;
    QByteArray Stamp;
};

QString LocalName(const QString &siteRoot, const QByteArray &path)
{
    return QDir(siteRoot).filePath(EscapedName(path));
}

// The files publish may send, and so the only ones it may ever remove: a
// page directly in one of the five page folders, or the sitemap's files
// directly in SiteRoot.
bool IsPublishable(const QByteArray &path)
{
    const qsizetype slash = path.indexOf('/');
    if (slash < 0)
        return path == "sitemap.xml" || PartNumber(path) > 0;
    const QByteArrayView folder = QByteArrayView(path).first(slash);
    const QByteArrayView name = QByteArrayView(path).sliced(slash + 1);
    const auto folders = PageFolders(QString());
    return name.size() > 4 && !name.contains('/') && name.last(4).compare(".php", Qt::CaseInsensitive) == 0
        && std::any_of(folders.cbegin(), folders.cend(), [&](const PageFolder &f) { return f.Prefix == folder; });
}

QByteArray NameOf(const QByteArray &path)
{
    return path.sliced(path.lastIndexOf('/') + 1);
}

QByteArray FolderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray() : path.first(slash);
}

const RemoteEntry *Find(const QList<RemoteEntry> &listing, const QByteArray &name)
{
    const auto at =
        std::find_if(listing.cbegin(), listing.cend(), [&](const RemoteEntry &e) { return e.Name == name; });
    return at == listing.cend() ? nullptr : &*at;
}

Failure Cancelled(qsizetype done, qsizetype total)
{
    return Failure::Plain(
        QCoreApplication::translate("Publish", "Cancelled: %1 of %2 file(s) sent", nullptr, int(total))
            .arg(LocaleNumber(done), LocaleNumber(total)));
}

} // namespace

const char *PublishWord(PublishAction action)
{
    switch (action) {
    case PublishAction::Upload:
        return UploadWord;
    case PublishAction::Unchanged:
        return UnchangedWord;
    case PublishAction::Remove:
        return RemoveWord;
    case PublishAction::Kept:
        return KeptWord;
    }
    return UploadWord;
}

QString PublishRecordFileName(const QString &address)
{
    return u".landing-pages-publish-"_s
        + QString::fromLatin1(QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha1).toHex().first(16));
}

PublishJobResult RunPublishJob(const JobSettings &settings, const PublishJob &job)
{
    PublishJobResult result;

    // The settings: SiteRoot must be there, PublishUrl set.
    JobContextResult context = LoadJobContext(settings, u"publish", false);
    result.Notes = context.Notes;
    if (context.Failure) {
        result.Failure = context.Failure;
        return result;
    }
    const Settings &values = context.Context.Values;
    if (values.PublishUrl.value.isEmpty()) {
        result.Failure = Failure::Usage(QCoreApplication::translate(
            "Publish",
            "PublishUrl is not set: name the server folder that stands for SiteRoot, for example\n"
            "  landing-pages config PublishUrl sftp://user@example.com/var/www/site/"));
        return result;
    }
    if (MaybeFailure problem = CheckSiteRoot(values.SiteRoot)) {
        result.Failure = problem;
        return result;
    }
    const PublishAddress address = ParsePublishUrl(values.PublishUrl.value).Address;
    result.Address = address.Text();
    const QString siteRoot = values.SiteRoot.value;

    // The record of what reached this address before; locked for a real run.
    PublishRecord record(QDir(siteRoot).filePath(PublishRecordFileName(result.Address)), result.Address,
                         job.DryRun ? PublishRecord::Access::Read : PublishRecord::Access::Update, job.Waiting);
    result.Warnings += record.Warnings();
    if (record.Failed()) {
        result.Failure = record.Failed();
        return result;
    }

    // The local files: the pages of the five folders, then the sitemap's
    // parts and sitemap.xml, which go up last, once every page they list is
    // there.
    QList<LocalFile> local;
    QList<QByteArray> folders; // the page folders, as the server names them
    QSet<QByteArray> unread; // page folders that could not be read
    for (const PageFolder &folder : PageFolders(siteRoot)) {
        folders.append(folder.Prefix);
        const FolderScan scan = AddPhpFiles(folder.Path, folder.Prefix);
        // A folder that is not there has no pages; one that cannot be read
        // may have any, so none of its files is taken for gone.
        if (scan.Error != 0 && scan.Error != ENOENT) {
            unread.insert(folder.Prefix);
            result.Warnings.append(QCoreApplication::translate("Publish",
                                                              "skipping folder %1: %2; its files on the server are"
                                                              " left as they are")
                                       .arg(Quoted(QFile::decodeName(folder.Path)), SystemText(scan.Error)));
        }
        for (qsizetype i = 0; i < scan.Names.size(); ++i)
            local.append(LocalFile{scan.Path(i), folder.Prefix, 0, {}, PublishAction::Unchanged, {}});
    }
    {
        const SitemapRecord sitemapRecord(siteRoot, SitemapRecord::Access::Read);
        for (const qsizetype part : sitemapRecord.Parts()) {
            if (sitemapRecord.Owns(part, PartFileName(siteRoot, part)))
                local.append(LocalFile{QFile::encodeName(QFileInfo(PartFileName(siteRoot, part)).fileName()),
                                       {},
                                       0,
                                       {},
                                       PublishAction::Unchanged, {}});
        }
    }
    if (QFileInfo::exists(QDir(siteRoot).filePath(u"sitemap.xml"_s)))
        local.append(LocalFile{"sitemap.xml", {}, 0, {}, PublishAction::Unchanged, {}});

    // The plan: each file's bytes against what was last published.
    // A file that cannot be read (a link, a FIFO, no permission) is neither
    // sent nor taken for gone: said, and left as it is on the server.
    const QByteArray root = QFile::encodeName(siteRoot) + (siteRoot.endsWith(u'/') ? "" : "/");
    QSet<QByteArray> here;
    const auto skipping = [&](const QByteArray &path, const QString &problem) {
        result.Warnings.append(QCoreApplication::translate("Publish", "skipping %1: %2")
                                   .arg(Quoted(LocalName(siteRoot, path)), problem));
    };
    for (const LocalFile &file : std::as_const(local))
        here.insert(file.Path);
    for (auto at = local.begin(); at != local.end();) {
        LocalFile &file = *at;
        const auto known = record.Files().find(file.Path);
        // A file not written since it was last published, by its stamp,
        // is not read again.
        struct stat info {};
        if (known != record.Files().end() && !known->second.Stamp.isEmpty()
            && ::lstat((root + file.Path).constData(), &info) == 0 && S_ISREG(info.st_mode)
            && info.st_size == known->second.Size && FileStamp(info) == known->second.Stamp) {
            file.Size = known->second.Size;
            file.Digest = known->second.Digest;
            file.Stamp = known->second.Stamp;
            file.Action = PublishAction::Unchanged;
            ++at;
            continue;
        }
        QByteArray bytes;
        if (const QString problem = ReadLocal(root + file.Path, bytes, file.Stamp); !problem.isEmpty()) {
            skipping(file.Path, problem);
            at = local.erase(at);
            continue;
        }
        ++at;
        file.Size = bytes.size();
        file.Digest = PageDigest(bytes);
        const bool same =
            known != record.Files().end() && known->second.Size == file.Size && known->second.Digest == file.Digest;
        file.Action = same ? PublishAction::Unchanged : PublishAction::Upload;
        if (same && !file.Stamp.isEmpty())
            record.Restamp(file.Path, file.Stamp);
    }
    std::map<QByteArray, PublishedFile> gone; // published there once, gone here: --prune removes them
    for (const auto &[path, file] : record.Files()) {
        if (IsPublishable(path) && !here.contains(path) && !unread.contains(FolderOf(path)))
            gone.emplace(path, file);
    }
    const auto tell = [&job](PublishAction action, const QByteArray &path) {
        if (job.File)
            job.File(action, path);
    };
    const auto count = [&local](PublishAction action) {
        return std::count_if(local.cbegin(), local.cend(), [action](const LocalFile &f) { return f.Action == action; });
    };
    const auto tellPlan = [&] {
        for (const LocalFile &file : std::as_const(local))
            tell(file.Action, file.Path);
        if (job.Prune) {
            for (const auto &entry : gone)
                tell(PublishAction::Remove, entry.first);
        }
        result.Uploaded = count(PublishAction::Upload);
        result.Unchanged = count(PublishAction::Unchanged);
        result.Removed = job.Prune ? qsizetype(gone.size()) : 0;
        result.Summary =
            QCoreApplication::translate("Publish", "Dry run: %1 to send, %2 unchanged, %3 to remove; nothing was sent")
                .arg(LocaleNumber(result.Uploaded), LocaleNumber(result.Unchanged), LocaleNumber(result.Removed));
    };

    // A dry run without --verify tells the plan and connects to nothing; a
    // run with nothing to do says so without connecting.
    if (job.DryRun && !job.Verify) {
        tellPlan();
        return result;
    }
    if (!job.Verify && !record.Unfinished() && count(PublishAction::Upload) == 0 && (!job.Prune || gone.empty())) {
        result.Unchanged = local.size();
        result.Summary = QCoreApplication::translate(
                             "Publish", "Nothing to send: the %n file(s) of SiteRoot are as last published to %1",
                             nullptr, int(local.size()))
                             .arg(result.Address);
        // The stamps of files read this time, so that the next run need not.
        if (!job.DryRun && record.Restamped())
            result.Failure = record.Save(true);
        return result;
    }
    if (address.Kind == PublishAddress::Protocol::Ftp)
        result.Warnings.append(
            QCoreApplication::translate("Publish",
                                        "%1 is plain FTP: the password crosses the network unencrypted; ftps:// or"
                                        " sftp:// keep it private")
                .arg(result.Address));

    // The server: connected, checked and logged in before anything is sent.
    const TransportLogin login{QDir::homePath(), job.CaFile, job.AskPassword};
    OpenedTransport opened = job.OpenServer ? job.OpenServer(address, login) : OpenTransport(address, login);
    if (opened.Failure) {
        result.Failure = opened.Failure;
        return result;
    }
    Transport &server = *opened.Value;
    if (MaybeFailure problem = server.Connect()) {
        result.Failure = problem;
        return result;
    }
    // Whatever happens next, the record keeps what reached the server.
    const auto finish = [&](MaybeFailure problem) {
        MaybeFailure saved = record.Save(!problem);
        result.Failure = problem ? problem : saved;
        return std::move(result);
    };

    // The server's folders as they stand, with what an interrupted publish
    // left in them cleared away. Only the folders this run changes are
    // listed, unless --verify asks for all, or the last run stopped halfway
    // (it may have left a name in flight in any of them).
    if (!job.DryRun) {
        if (MaybeFailure problem = record.Begin())
            return finish(problem);
    }
    std::map<QByteArray, QList<RemoteEntry>> listings;
    std::map<QByteArray, bool> onServer; // a folder exists there
    QList<QByteArray> toList;
    const auto want = [&toList](const QByteArray &folder) {
        if (!toList.contains(folder))
            toList.append(folder);
    };
    if (job.Verify || record.Unfinished()) {
        want({});
        for (const QByteArray &folder : std::as_const(folders))
            want(folder);
    }
    // A folder this program never sent a file to is listed, to be made
    // when missing; the others are not: a rename tells whether the name
    // was taken, and a listing of a big folder costs more than a file.
    std::set<QByteArray> known;
    for (const auto &entry : record.Files())
        known.insert(FolderOf(entry.first));
    for (const LocalFile &file : std::as_const(local)) {
        if (file.Action == PublishAction::Upload && !known.count(file.Folder))
            want(file.Folder);
    }
    if (job.Prune) {
        for (const auto &entry : gone)
            want(FolderOf(entry.first));
    }
    for (const QByteArray &folder : std::as_const(toList)) {
        RemoteListing listing = server.List(folder);
        if (listing.Failure)
            return finish(listing.Failure);
        onServer[folder] = !listing.Missing;
        // A page folder may be missing; the server folder itself must not:
        // a mistyped PublishUrl would otherwise grow folders of its own.
        if (listing.Missing && !folder.isEmpty() && !listings.count({}) && !onServer.count({})) {
            const RemoteListing top = server.List({});
            if (top.Failure)
                return finish(top.Failure);
            onServer[{}] = !top.Missing;
        }
        if (onServer.count({}) && !onServer[{}])
            return finish(Failure::Plain(
                QCoreApplication::translate("Publish",
                                            "the server folder %1 does not exist: make it, or correct PublishUrl")
                    .arg(result.Address)));
        QList<QByteArray> names;
        for (const LocalFile &file : std::as_const(local)) {
            if (file.Folder == folder)
                names.append(file.Path);
        }
        for (const auto &entry : record.Files()) {
            if (FolderOf(entry.first) == folder)
                names.append(entry.first);
        }
        listings[folder] = listing.Entries;
        if (MaybeFailure problem = ClearInFlight(server, folder, listings[folder], names,
                                                 job.DryRun ? ServerChanges::Planned : ServerChanges::Made))
            return finish(problem);
    }
    // How such a server is used, not a fault the operator could mend: a note.
    if (!server.RenameReplaces())
        result.Notes.append(
            QCoreApplication::translate("Publish",
                                        "the server cannot rename a file over another: each changed file is moved aside"
                                        " first, so for a moment its page is missing (never half there)"));

    // --verify: what is missing on the server, or of another size, goes too.
    if (job.Verify) {
        for (LocalFile &file : local) {
            if (file.Action != PublishAction::Unchanged)
                continue;
            const RemoteEntry *entry = Find(listings[file.Folder], NameOf(file.Path));
            if (entry == nullptr || entry->Folder || (entry->Size >= 0 && entry->Size != file.Size))
                file.Action = PublishAction::Upload;
        }
    }
    if (job.DryRun) {
        tellPlan();
        return finish(std::nullopt);
    }

    // Each file up whole, then into the record; the pages first, the sitemap last.
    PublishProgress progress;
    for (const LocalFile &file : std::as_const(local)) {
        if (file.Action == PublishAction::Upload) {
            ++progress.FilesTotal;
            progress.BytesTotal += file.Size;
        }
    }
    bool stopAsked = false;
    const auto hear = [&](qint64 sentOfFile, qint64 before) {
        if (!job.Progress)
            return;
        PublishProgress now = progress;
        now.Bytes = before + sentOfFile;
        if (!job.Progress(now))
            stopAsked = true;
    };
    for (const LocalFile &file : std::as_const(local)) {
        if (file.Action != PublishAction::Upload) {
            if (file.Action == PublishAction::Unchanged)
                ++result.Unchanged;
            continue;
        }
        if (stopAsked || StopSignal() != 0) {
            result.Cancelled = true;
            return finish(Cancelled(progress.Files, progress.FilesTotal));
        }
        const bool listed = listings.count(file.Folder) > 0;
        if (!file.Folder.isEmpty() && listed && !onServer[file.Folder]) {
            if (MaybeFailure problem = server.MakeFolder(file.Folder))
                return finish(problem);
            onServer[file.Folder] = true;
        }
        // Read again: what is sent is what the record says was sent.
        QByteArray bytes;
        QByteArray stamp;
        if (const QString problem = ReadLocal(root + file.Path, bytes, stamp); !problem.isEmpty()) {
            skipping(file.Path, problem); // gone or changed since the plan
            continue;
        }
        const RemoteEntry *old = listed ? Find(listings.at(file.Folder), NameOf(file.Path)) : nullptr;
        if (old != nullptr && old->Folder)
            return finish(Failure::Plain(
                QCoreApplication::translate("Publish", "cannot send %1: a folder holds its name on the server")
                    .arg(address.TextOf(file.Path))));
        // Forgotten before the server may change: a run killed after the
        // rename and before the record's line would otherwise leave the
        // record saying the old bytes are there, and a local file put back
        // to them would never be sent again.
        if (record.Files().count(file.Path)) {
            if (MaybeFailure problem = record.Forget(file.Path))
                return finish(problem);
        }
        const qint64 before = progress.Bytes;
        if (MaybeFailure problem =
                PutWhole(server, file.Path, bytes,
                                            !listed ? ServerName::Unknown
                                                    : (old != nullptr ? ServerName::Taken : ServerName::Free),
                                            [&](qint64 sent) { hear(sent, before); }))
            return finish(problem);
        if (MaybeFailure problem = record.Put(file.Path, {bytes.size(), PageDigest(bytes), stamp}))
            return finish(problem);
        ++progress.Files;
        progress.Bytes += bytes.size();
        ++result.Uploaded;
        result.BytesSent += bytes.size();
        tell(PublishAction::Upload, file.Path);
        hear(0, progress.Bytes);
    }

    // --prune: what this program sent there and is gone here, while its size
    // there is still what was sent; anything else is no longer the program's.
    if (job.Prune) {
        for (const auto &[path, file] : gone) {
            if (StopSignal() != 0 || stopAsked) {
                result.Cancelled = true;
                return finish(Cancelled(progress.Files, progress.FilesTotal));
            }
            const QByteArray folder = FolderOf(path);
            const RemoteEntry *entry =
                folder.isEmpty() || onServer[folder] ? Find(listings[folder], NameOf(path)) : nullptr;
            if (entry != nullptr && !entry->Folder && entry->Size == file.Size) {
                if (MaybeFailure problem = server.Remove(path))
                    return finish(problem);
                ++result.Removed;
                tell(PublishAction::Remove, path);
            } else if (entry != nullptr) {
                ++result.Kept;
                tell(PublishAction::Kept, path);
                result.Warnings.append(QCoreApplication::translate(
                                           "Publish", "kept %1: it was changed on the server since it was published")
                                           .arg(address.TextOf(path)));
            }
            if (MaybeFailure problem = record.Forget(path))
                return finish(problem);
        }
    }
    result.Summary =
        QCoreApplication::translate("Publish", "Sent %n file(s) (%1 bytes) to %2", nullptr, int(result.Uploaded))
            .arg(LocaleNumber(result.BytesSent), result.Address);
    if (result.Unchanged > 0)
        result.Summary += QCoreApplication::translate("Publish", "; %n unchanged", nullptr, int(result.Unchanged));
    if (result.Removed > 0)
        result.Summary += QCoreApplication::translate("Publish", "; %n removed", nullptr, int(result.Removed));
    return finish(std::nullopt);
}
