#include "jobs/batchroom.h"

#include "core/folderlisting.h"
#include "core/fullpath.h"
#include "core/namestore.h"
#include "core/translation.h"

#include <QCoreApplication>
#include <QLocale>
#include <QtNumeric>

#include <algorithm>
#include <limits>
#include <utility>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// A page's exact size from the sizes of its title and key: the template
// only puts them in place, so the size grows by the same bytes for each byte
// of either, and three pages made once tell it for every page.
class PageSizes
{
public:
    PageSizes(const PageTemplate &pageTemplate, QByteArrayView creditSiteUrl)
        : fixed(Size(pageTemplate, creditSiteUrl, {}, {}))
        , perTitleByte(Size(pageTemplate, creditSiteUrl, "x", {}) - fixed)
        , perKeyByte(Size(pageTemplate, creditSiteUrl, {}, "x") - fixed)
    {}
    qint64 Of(std::pair<qsizetype, qsizetype> textSizes) const
    {
        return fixed + perTitleByte * textSizes.first + perKeyByte * textSizes.second;
    }

private:
    static qint64 Size(const PageTemplate &pageTemplate, QByteArrayView url, QByteArrayView title, QByteArrayView key)
    {
        return Utf8WithBom(pageTemplate.Lines(url, title, key)).size();
    }
    qint64 fixed;
    qint64 perTitleByte;
    qint64 perKeyByte;
};

// The room the files already in the folder take, by name: one listing, then
// one look at each name a page needs, through the folder as the run opened
// it.
class RoomTaken
{
public:
    RoomTaken(const FolderHandle &folder, qint64 block)
        : block(block)
        , folderFd(folder.Fd())
        , listed(folder.IsOpen() && ListFolder(folder.Fd(), ".php", present) == 0)
    {}

    // Whether any file may hold a page's name: none when the folder holds
    // no page file (or cannot be listed, when every name counts as free).
    bool Any() const { return listed && present.size() > 0; }
    // The room the file named takes, in whole blocks; nullopt when the name
    // is free. A link or anything but a regular file is replaced by a new
    // file, so it frees nothing.
    std::optional<qint64> Of(QByteArrayView name) const
    {
        if (!Any() || !present.Contains(name))
            return std::nullopt;
        struct stat info {};
        if (::fstatat(folderFd, name.toByteArray().constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT ? std::nullopt : std::optional<qint64>(0);
        return S_ISREG(info.st_mode) ? Rounded(info.st_size, block) : 0;
    }

    static qint64 Rounded(qint64 bytes, qint64 block) { return (bytes / block + (bytes % block != 0)) * block; }

private:
    qint64 block;
    int folderFd;
    NameStore present;
    bool listed;
};

qint64 Added(qint64 a, qint64 b)
{
    qint64 sum = 0;
    return qAddOverflow(a, b, &sum) ? std::numeric_limits<qint64>::max() : sum;
}

} // namespace

MaybeFailure CheckBatchRoom(const PageOutput &output, const SiteData &data, const Batch &batch, int places)
{
    return CheckBatchRoom(output, data, batch, places, FreeSpace(output.Folder));
}

MaybeFailure CheckBatchRoom(const PageOutput &output, const SiteData &data, const Batch &batch, int places,
                            const std::optional<FolderSpace> &space)
{
    if (!space || space->BlockBytes <= 0)
        return std::nullopt;
    const BatchPages pages(data, batch, places);
    const PageSizes sizes(data.Template, output.CreditSiteUrl);
    // What the batch would need if none of its names were taken is an upper
    // bound; when the disk holds that, no file needs a look. A rerun on a
    // roomy disk then costs no listing and no stat per page.
    qint64 whole = 0;
    qint64 biggest = 0;
    for (qsizetype i = 0; i < pages.Count(); ++i) {
        const qint64 room = RoomTaken::Rounded(sizes.Of(pages.TextSizes(i)), space->BlockBytes);
        biggest = std::max(biggest, room);
        whole = Added(whole, room);
    }
    if (Added(whole, biggest) <= space->FreeBytes && (space->FreeFiles < 0 || pages.Count() <= space->FreeFiles))
        return std::nullopt;
    const RoomTaken taken(output.Folder, space->BlockBytes);
    // Each page needs the room it takes beyond what the file of its name
    // takes now: a page no bigger than its old file needs none.
    qint64 needed = 0;
    qint64 largest = 0;
    qint64 growing = 0; // pages new or bigger
    qint64 newNames = 0;
    for (qsizetype i = 0; i < pages.Count(); ++i) {
        const qint64 room = RoomTaken::Rounded(sizes.Of(pages.TextSizes(i)), space->BlockBytes);
        largest = std::max(largest, room);
        const std::optional<qint64> old = taken.Of(taken.Any() ? QByteArrayView(pages.FileName(i)) : QByteArrayView());
        if (!old)
            ++newNames;
        if (room > old.value_or(0)) {
            ++growing;
            needed = Added(needed, room - old.value_or(0));
        }
    }
    // A run that makes nothing new or bigger needs nothing: a rerun that
    // changes nothing, or little, always passes.
    if (growing == 0)
        return std::nullopt;
    // A page replaced is written whole before the old one goes.
    needed = Added(needed, largest);
    const QString folder = FullPath(output.Folder.Path().isEmpty() ? u"."_s : output.Folder.Path());
    if (needed > space->FreeBytes) {
        const QLocale locale;
        const auto bytes = [&](qint64 count) { return locale.formattedDataSize(count, 1); };
        const int count = growing > 1'000'000'000 ? 1'000'000'000 : int(growing); // picks the plural form
        return Failure::Plain(
            QCoreApplication::translate(
                "SiteData", "%1 needs %2 for %3 new or bigger page(s), but only %4 is free in \"%5\"", nullptr, count)
                .arg(BatchName(batch), bytes(needed), LocaleNumber(growing), bytes(space->FreeBytes), folder));
    }
    if (space->FreeFiles >= 0 && newNames > space->FreeFiles) {
        const int count = newNames > 1'000'000'000 ? 1'000'000'000 : int(newNames);
        return Failure::Plain(
            QCoreApplication::translate("SiteData",
                                        "%1 makes %2 new page file(s), but only %3 more files fit in"
                                        " \"%4\"",
                                        nullptr, count)
                .arg(BatchName(batch), LocaleNumber(newNames), LocaleNumber(space->FreeFiles), folder));
    }
    return std::nullopt;
}
