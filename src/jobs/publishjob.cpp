// The publish job, top to bottom: settings, the local files, the publish
// record, the plan, then (unless a dry run without --verify) the server.

#include "jobs/publishjob.h"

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
};

// A local file's bytes, by its name as bytes (a page's name need not be
// UTF-8, and a QString path would not give the same bytes back). Only a
// regular file is read, never through a link: a link named like a page
// could otherwise send any file the operator can read to the server.
QString ReadLocal(const QByteArray &path, QByteArray &bytes)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP)
            return QCoreApplication::translate("Publish", "it is a symbolic link");
        return SystemText(errno);
    }
    struct stat info {};
    QString problem;
    if (::fstat(fd, &info) != 0)
        problem = SystemText(errno);
    else if (!S_ISREG(info.st_mode))
        problem = NotRegularReason(info.st_mode);
    else if (info.st_size > DataFileLimit)
        problem = TooLargeReason(info.st_size, DataFileLimit);
    else {
        // Sized by fstat, read to its end: a file that grows meanwhile is
        // read whole all the same, up to the limit.
        bytes.resize(qsizetype(info.st_size) + 1);
        qsizetype got = 0;
        for (;;) {
            if (got == bytes.size())
                bytes.resize(std::min<qsizetype>(got * 2, DataFileLimit + 1));
            const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                problem = SystemText(errno);
                break;
            }
            got += n;
            if (n == 0 || got > DataFileLimit)
                break;
        }
        bytes.resize(got);
        if (got > DataFileLimit)
            problem = TooLargeReason(got, DataFileLimit);
    }
    ::close(fd);
    return problem;
}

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
            local.append(LocalFile{scan.Path(i), folder.Prefix, 0, {}, PublishAction::Unchanged});
    }
    {
        const SitemapRecord sitemapRecord(siteRoot, SitemapRecord::Access::Read);
        for (const qsizetype part : sitemapRecord.Parts()) {
            if (sitemapRecord.Owns(part, PartFileName(siteRoot, part)))
                local.append(LocalFile{QFile::encodeName(QFileInfo(PartFileName(siteRoot, part)).fileName()),
                                       {},
                                       0,
                                       {},
                                       PublishAction::Unchanged});
        }
    }
    if (QFileInfo::exists(QDir(siteRoot).filePath(u"sitemap.xml"_s)))
        local.append(LocalFile{"sitemap.xml", {}, 0, {}, PublishAction::Unchanged});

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
        QByteArray bytes;
        if (const QString problem = ReadLocal(root + file.Path, bytes); !problem.isEmpty()) {
            skipping(file.Path, problem);
            at = local.erase(at);
            continue;
        }
        ++at;
        file.Size = bytes.size();
        file.Digest = PageDigest(bytes);
        const auto known = record.Files().find(file.Path);
        const bool same =
            known != record.Files().end() && known->second.Size == file.Size && known->second.Digest == file.Digest;
        file.Action = same ? PublishAction::Unchanged : PublishAction::Upload;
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
    if (!job.Verify && count(PublishAction::Upload) == 0 && (!job.Prune || gone.empty())) {
        result.Unchanged = local.size();
        result.Summary = QCoreApplication::translate(
                             "Publish", "Nothing to send: the %n file(s) of SiteRoot are as last published to %1",
                             nullptr, int(local.size()))
                             .arg(result.Address);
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
        MaybeFailure saved = record.Save();
        result.Failure = problem ? problem : saved;
        return std::move(result);
    };

    // The server folder and its page folders as they stand, with what an
    // interrupted publish left in them cleared away.
    std::map<QByteArray, QList<RemoteEntry>> listings;
    std::map<QByteArray, bool> onServer; // a page folder exists there
    const RemoteListing top = server.List({});
    if (top.Failure)
        return finish(top.Failure);
    if (top.Missing)
        return finish(
            Failure::Plain(QCoreApplication::translate(
                               "Publish", "the server folder %1 does not exist: make it, or correct PublishUrl")
                               .arg(result.Address)));
    listings[{}] = top.Entries;
    for (const QByteArray &folder : std::as_const(folders)) {
        const RemoteEntry *entry = Find(top.Entries, folder);
        onServer[folder] = entry != nullptr && entry->Folder;
        if (!onServer[folder])
            continue;
        RemoteListing listing = server.List(folder);
        if (listing.Failure)
            return finish(listing.Failure);
        listings[folder] = listing.Entries;
    }
    for (auto &[folder, entries] : listings) {
        QList<QByteArray> names;
        for (const LocalFile &file : std::as_const(local)) {
            if (file.Folder == folder)
                names.append(file.Path);
        }
        for (const auto &entry : record.Files()) {
            if (FolderOf(entry.first) == folder)
                names.append(entry.first);
        }
        if (MaybeFailure problem = ClearInFlight(server, folder, entries, names))
            return finish(problem);
    }
    if (!server.RenameReplaces())
        result.Warnings.append(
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
        if (!file.Folder.isEmpty() && !onServer[file.Folder]) {
            if (MaybeFailure problem = server.MakeFolder(file.Folder))
                return finish(problem);
            onServer[file.Folder] = true;
        }
        // Read again: what is sent is what the record says was sent.
        QByteArray bytes;
        if (const QString problem = ReadLocal(root + file.Path, bytes); !problem.isEmpty()) {
            skipping(file.Path, problem); // gone or changed since the plan
            continue;
        }
        const RemoteEntry *old = Find(listings[file.Folder], NameOf(file.Path));
        if (old != nullptr && old->Folder)
            return finish(Failure::Plain(
                QCoreApplication::translate("Publish", "cannot send %1: a folder holds its name on the server")
                    .arg(address.TextOf(file.Path))));
        const qint64 before = progress.Bytes;
        if (MaybeFailure problem =
                PutWhole(server, file.Path, bytes, old != nullptr, [&](qint64 sent) { hear(sent, before); }))
            return finish(problem);
        if (MaybeFailure problem = record.Put(file.Path, {bytes.size(), PageDigest(bytes)}))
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
