/*
 * Replaces server files through temporary names and tidies up after replacements that stopped
 * halfway. PutWhole uploads and renames, and where it fails it can leave its temporary names on
 * the server. ClearInFlight later recognises those names in a folder listing and either restores
 * or removes them. The two share no stored state: the link is the name itself, whose key is
 * recomputed from the file's name.
 */
#include "publish/serverfiles.h"

#include <QCryptographicHash>

#include <algorithm>

namespace {

constexpr QByteArrayView UploadPrefix = ".landing-pages-new-";
constexpr QByteArrayView AsidePrefix = ".landing-pages-old-";
// 80 bits of the name's SHA-1: two names of one folder never meet.
constexpr qsizetype KeyLength = 20;

// Keeps the trailing slash, so a name can be appended directly: "a/b.html" gives "a/", and
// "b.html" gives an empty folder.
QByteArray FolderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray() : path.first(slash + 1);
}

QByteArray NameOf(QByteArrayView path)
{
    // Without a slash lastIndexOf gives -1, so the slice starts at 0 and takes the whole text.
    const qsizetype slash = path.lastIndexOf('/');
    return path.sliced(slash + 1).toByteArray();
}

// Hashes only the last component, so a full path and a bare name give the same key; ClearInFlight
// relies on this to match names.
QByteArray Key(const QByteArray &path)
{
    return QCryptographicHash::hash(NameOf(path), QCryptographicHash::Sha1).toHex().first(KeyLength);
}

// Lower case only, as toHex writes it. A file that merely starts with one of the prefixes is not
// taken for the program's.
bool IsKey(QByteArrayView text)
{
    return text.size() == KeyLength && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

QByteArray Joined(const QByteArray &folder, const QByteArray &name)
{
    return folder.isEmpty() || folder.endsWith('/') ? folder + name : folder + '/' + name;
}

} // namespace

QByteArray UploadName(const QByteArray &path)
{
    return FolderOf(path) + UploadPrefix.toByteArray() + Key(path);
}

QByteArray AsideName(const QByteArray &path)
{
    return FolderOf(path) + AsidePrefix.toByteArray() + Key(path);
}

bool IsInFlightName(QByteArrayView name)
{
    for (const QByteArrayView prefix : {UploadPrefix, AsidePrefix}) {
        if (name.startsWith(prefix) && IsKey(name.sliced(prefix.size())))
            return true;
    }
    return false;
}

MaybeFailure PutWhole(Transport &transport, const QByteArray &path, QByteArrayView bytes, ServerName name,
                      const std::function<void(qint64 sent)> &sent)
{
    const QByteArray upload = UploadName(path);
    if (MaybeFailure problem = transport.Upload(upload, bytes, sent))
        return problem;
    MaybeFailure renamed;
    if (name != ServerName::Taken || transport.RenameReplaces()) {
        renamed = transport.Rename(upload, path);
        // Past this point only Unknown, or a Taken that skipped the rename, remains; a refusal for
        // a Free name cannot be cured by moving an old file aside.
        if (!renamed || name == ServerName::Free || transport.RenameReplaces())
            return renamed;
    }
    // The name is taken (or the rename said so) and the server renames over
    // nothing: the old file aside, the new one in, the old one gone.
    const QByteArray aside = AsideName(path);
    if (MaybeFailure problem = transport.Rename(path, aside))
        return renamed ? renamed : problem; // nothing held the name: the first refusal is the reason
    if (MaybeFailure problem = transport.Rename(upload, path)) {
        // The old bytes back where they were; the failure is the rename's.
        (void)transport.Rename(aside, path);
        return problem;
    }
    // A failure here is reported although the new bytes are already in place.
    return transport.Remove(aside);
}

MaybeFailure ClearInFlight(Transport &transport, const QByteArray &folder, QList<RemoteEntry> &listing,
                           const QList<QByteArray> &names, ServerChanges changes)
{
    const bool change = changes == ServerChanges::Made;
    // Looks in the listing as it was passed in, which stays unchanged until the end; an early
    // return on failure therefore leaves it as it was, even if some names were already cleared.
    const auto has = [&listing](const QByteArray &name) {
        return std::any_of(listing.cbegin(), listing.cend(), [&](const RemoteEntry &e) { return e.Name == name; });
    };
    QList<RemoteEntry> left;
    QList<RemoteEntry> restored;
    for (const RemoteEntry &entry : std::as_const(listing)) {
        if (entry.Folder || !IsInFlightName(entry.Name)) {
            left.append(entry);
            continue;
        }
        const QByteArray path = Joined(folder, entry.Name);
        if (entry.Name.startsWith(AsidePrefix.toByteArray())) {
            const QByteArray key = entry.Name.sliced(AsidePrefix.size());
            const auto own =
                std::find_if(names.cbegin(), names.cend(), [&](const QByteArray &name) { return Key(name) == key; });
            // If the file's name is present, or no entry of names has this key, the aside file is
            // removed below like an upload.
            if (own != names.cend() && !has(NameOf(*own))) {
                if (change) {
                    if (MaybeFailure problem = transport.Rename(path, Joined(folder, NameOf(*own))))
                        return problem;
                }
                restored.append({NameOf(*own), entry.Size, false});
                continue;
            }
        }
        if (change) {
            if (MaybeFailure problem = transport.Remove(path))
                return problem;
        }
    }
    listing = left + restored;
    return std::nullopt;
}
