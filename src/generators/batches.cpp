#include "generators/batches.h"
#include "core/translation.h"

#include <QCoreApplication>
#include <QLocale>
#include <QtNumeric>

#include "core/escaping.h"
#include "core/folderlisting.h"
#include "core/fullpath.h"
#include "core/namestore.h"

#include <QFile>

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray Joined(std::initializer_list<QByteArrayView> pieces)
{
    qsizetype size = 0;
    for (const QByteArrayView piece : pieces)
        size += piece.size();
    QByteArray joined(size, Qt::Uninitialized);
    char *out = joined.data();
    for (const QByteArrayView piece : pieces)
        out = std::copy(piece.begin(), piece.end(), out);
    return joined;
}

bool Takes(const SitePlace &place, const QString &batch)
{
    return place.Batches.contains(batch);
}

} // namespace

QString BatchName(const Batch &batch)
{
    return QString::fromLatin1(batch.Name.data(), static_cast<qsizetype>(batch.Name.size()));
}

QStringList BatchNames()
{
    QStringList names;
    for (const Batch &batch : Batches)
        names << BatchName(batch);
    return names;
}

QString PlaceBatchNames()
{
    QStringList names;
    for (const Batch &batch : Batches) {
        if (batch.TakesPlaces())
            names << BatchName(batch);
    }
    return AndList(names);
}

const SiteBatchRows &RowsOf(const SiteData &data, const Batch &batch)
{
    static const SiteBatchRows none;
    const auto found = data.BatchRows.constFind(BatchName(batch));
    return found == data.BatchRows.cend() ? none : *found;
}

SiteBatchRows &RowsOf(SiteData &data, const Batch &batch)
{
    return data.BatchRows[BatchName(batch)];
}

const Batch *FindBatch(QAnyStringView name)
{
    for (const Batch &batch : Batches) {
        if (QAnyStringView::equal(name,
                                  QLatin1StringView(batch.Name.data(), static_cast<qsizetype>(batch.Name.size()))))
            return &batch;
    }
    return nullptr;
}

qsizetype PlaceCount(const SiteData &data, const Batch &batch)
{
    const QString name = BatchName(batch);
    return std::count_if(data.Places.cbegin(), data.Places.cend(),
                         [&](const SitePlace &place) { return Takes(place, name); });
}

BatchSize MeasureBatch(const SiteData &data, const Batch &batch, int places, QByteArrayView creditSiteUrl)
{
    BatchSize size;
    qsizetype title = 0;
    qsizetype key = 0;
    const SiteBatchRows &rows = RowsOf(data, batch);
    if (!batch.TakesPlaces()) {
        size.Pages = rows.Pages.size();
        for (const SiteKeyword &row : rows.Pages) {
            title = std::max(title, row.Title.size());
            key = std::max(key, row.SqlKey.size());
        }
    } else {
        const QList<SiteVariant> &variants = rows.Variants;
        const QString batchName = BatchName(batch);
        qsizetype name = 0;
        qint64 taken = 0;
        for (const SitePlace &place : data.Places) {
            if (places > 0 && taken == places)
                break;
            if (!Takes(place, batchName))
                continue;
            ++taken;
            name = std::max(name, place.DisplayName.size());
            key = std::max(key, place.SqlKey.size());
        }
        qsizetype around = 0;
        for (const SiteVariant &variant : variants)
            around = std::max(around, variant.TitlePrefix.size() + variant.TitleSuffix.size());
        title = name + around;
        size.Pages = taken * variants.size();
    }
    if (size.Pages > 0)
        size.PageBytes =
            Utf8WithBom(data.Template.Lines(creditSiteUrl, QByteArray(title, 'x'), QByteArray(key, 'x'))).size();
    return size;
}

namespace {

// A batch's pages, made one at a time from the data: for a batch of places,
// page i is place i / patterns with pattern i % patterns.
class BatchPages final : public PageSource
{
public:
    BatchPages(const SiteData &data, const Batch &batch, int places)
        : rows(RowsOf(data, batch))
        , perRow(!batch.TakesPlaces())
    {
        if (perRow) {
            count = rows.Pages.size();
            return;
        }
        const QString name = BatchName(batch);
        for (const SitePlace &place : data.Places) {
            if (places > 0 && taken.size() == places)
                break;
            if (Takes(place, name))
                taken.append(place);
        }
        count = taken.size() * rows.Variants.size();
    }

    qsizetype Count() const override { return count; }

    // The sizes of page i's title and key, and its file name, without
    // making the page.
    std::pair<qsizetype, qsizetype> TextSizes(qsizetype i) const
    {
        if (perRow)
            return {rows.Pages[i].Title.size(), rows.Pages[i].SqlKey.size()};
        const SitePlace &place = taken[i / rows.Variants.size()];
        const SiteVariant &variant = rows.Variants[i % rows.Variants.size()];
        return {variant.TitlePrefix.size() + place.DisplayName.size() + variant.TitleSuffix.size(),
                place.SqlKey.size()};
    }
    QByteArray FileName(qsizetype i) const
    {
        if (perRow)
            return rows.Pages[i].BaseName + ".php";
        const SitePlace &place = taken[i / rows.Variants.size()];
        const SiteVariant &variant = rows.Variants[i % rows.Variants.size()];
        return Joined({variant.FilePrefix, place.Slug, variant.FileInfix, place.Suffix, ".php"});
    }

    Page At(qsizetype i) const override
    {
        if (perRow) {
            const SiteKeyword &row = rows.Pages[i];
            return {row.Title, row.SqlKey, row.BaseName, {row.Source}};
        }
        const SitePlace &place = taken[i / rows.Variants.size()];
        const SiteVariant &variant = rows.Variants[i % rows.Variants.size()];
        // The place's suffix always goes last, after the variant's infix.
        return {Joined({variant.TitlePrefix, place.DisplayName, variant.TitleSuffix}),
                place.SqlKey,
                Joined({variant.FilePrefix, place.Slug, variant.FileInfix, place.Suffix}),
                {place.Source, variant.Source}};
    }

private:
    SiteBatchRows rows; // shared with the data, not copied
    QList<SitePlace> taken; // likewise
    bool perRow;
    qsizetype count = 0;
};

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

// The room the files already in a folder take, by name: one listing, then
// one look at each name a page needs.
class RoomTaken
{
public:
    RoomTaken(const QString &folder, qint64 block)
        : block(block)
    {
        const QByteArray path = folder.isEmpty() ? QByteArray(".") : QFile::encodeName(folder);
        folderFd = ::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        listed = folderFd >= 0 && ListFolder(folder, ".php", present) == 0;
    }
    ~RoomTaken()
    {
        if (folderFd >= 0)
            ::close(folderFd);
    }
    RoomTaken(const RoomTaken &) = delete;
    RoomTaken &operator=(const RoomTaken &) = delete;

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
    int folderFd = -1;
    bool listed = false;
    NameStore present;
};

qint64 Added(qint64 a, qint64 b)
{
    qint64 sum = 0;
    return qAddOverflow(a, b, &sum) ? std::numeric_limits<qint64>::max() : sum;
}

} // namespace

MaybeFailure CheckBatchRoom(const PageOutput &output, const SiteData &data, const Batch &batch, int places)
{
    return CheckBatchRoom(output, data, batch, places, FreeSpace(output.Directory));
}

MaybeFailure CheckBatchRoom(const PageOutput &output, const SiteData &data, const Batch &batch, int places,
                            const std::optional<FolderSpace> &space)
{
    if (!space || space->BlockBytes <= 0)
        return std::nullopt;
    const BatchPages pages(data, batch, places);
    const PageSizes sizes(data.Template, output.CreditSiteUrl);
    const RoomTaken taken(output.Directory, space->BlockBytes);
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
    const QString folder = FullPath(output.Directory.isEmpty() ? u"."_s : output.Directory);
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

MaybeFailure PrepareBatch(const SiteData &data, const Batch &batch, int places, const QString &folder,
                          CheckedPages &checked)
{
    Q_ASSERT(places <= PlaceCount(data, batch));
    auto pages = std::make_shared<const BatchPages>(data, batch, places);
    if (pages->Count() == 0)
        return Failure::Plain(
            QCoreApplication::translate("SiteData", "%1 has no pages: %2")
                .arg(BatchName(batch),
                     batch.TakesPlaces()
                         ? QCoreApplication::translate("SiteData", "it needs at least one place and one variant")
                         : QCoreApplication::translate("SiteData", "there are no keyword rows")));
    return CheckPages(std::move(pages), folder, checked, PageTextNames::Data(), data.Template);
}

std::optional<Page> FirstBatchPage(const SiteData &data, const Batch &batch, int places)
{
    const BatchPages pages(data, batch, places);
    if (pages.Count() == 0)
        return std::nullopt;
    return pages.At(0);
}

namespace {

QString DamagedRecordWarning(const QString &folder, const QString &reason, bool dryRun)
{
    const auto inFolder = [&](const char *name) {
        return Escaped(
            FullPath(folder.isEmpty() ? QString::fromLatin1(name) : folder + u'/' + QString::fromLatin1(name)));
    };
    return (dryRun ? QCoreApplication::translate("SiteData",
                                                 "the record \"%1\" is damaged (%2); a run keeps what it still tells"
                                                 " and puts the damaged file aside as \"%3\"")
                   : QCoreApplication::translate("SiteData",
                                                 "the record \"%1\" was damaged (%2); what it still told is kept, and"
                                                 " the damaged file is kept as \"%3\""))
        .arg(inFolder(PageRecordFileName), reason, inFolder(DamagedRecordFileName));
}

} // namespace

MaybeFailure WriteBatch(const PageOutput &output, const Batch &batch, const CheckedPages &pages, PruneMode mode)
{
    // A record that cannot be read (a FIFO, a folder in its place) would fail
    // the run at its end: better before the first page.
    if (MaybeFailure failure = CheckPageRecord(output.Directory))
        return failure;
    const auto tell = [&](const QStringList &names, PageOutcome outcome) {
        if (output.Sink) {
            for (const QString &name : names)
                output.Sink(name, outcome);
        }
    };
    if (output.DryRun) {
        if (MaybeFailure failure = WritePages(output, pages).Failure)
            return failure;
        if (mode == PruneMode::Prune) {
            MadePages made;
            for (qsizetype i = 0; i < pages.Count(); ++i) {
                if (!made.Add(pages.FileName(i), {}))
                    break;
            }
            const CompactRecord record = CompactRecord::Load(output.Directory);
            if (record.Damage() != RecordDamage::None && output.Warning)
                output.Warning(DamagedRecordWarning(output.Directory, record.DamageReason(), true));
            const PrunePlan plan = PlanPrune(output.Directory, record, BatchName(batch), made);
            tell(plan.Remove, PageOutcome::Remove);
            tell(plan.Edited, PageOutcome::Kept);
            tell(record.Dropped(), PageOutcome::Dropped);
        }
        return std::nullopt;
    }

    // The folder is opened once: every page and the record land in it, even
    // should its path lead elsewhere halfway.
    PageOutput opened = output;
    if (!opened.Folder.IsOpen())
        opened.Folder = FolderHandle::Open(output.Directory);
    // From the first page to the record's update, so that a prune in another
    // run never removes a page this one writes or finds unchanged meanwhile.
    PageRecordLock lock(opened.Folder, output.Waiting);
    if (lock.Failure())
        return lock.Failure();
    const QString batchName = BatchName(batch);
    const QByteArray batchField = batchName.toUtf8();
    // Each page is noted in the journal before it takes its name, so that a
    // run killed outright leaves what it wrote for the next run to record.
    const RecordedBatch known = lock.Record().Batch(batchName);
    const PagesResult written = WritePages(opened, pages, &known, [&](QByteArrayView fileName, QByteArrayView digest) {
        return lock.Journal(batchField, fileName, digest);
    });
    // The record always holds what the run left on disk, even after it
    // stopped early (a failed page, Cancel, a signal): what it made is
    // recorded, and nothing else of the batch is forgotten or pruned.
    const RunScope scope = written.Failure ? RunScope::Partial : RunScope::Whole;
    const RecordResult record = UpdatePageRecord(lock, batchName, written.Made, mode, scope);
    if (mode == PruneMode::Prune && scope == RunScope::Whole) {
        tell(record.Removed, PageOutcome::Removed);
        tell(record.Plan.Edited, PageOutcome::Kept);
        QStringList failed = record.Plan.Remove;
        for (const QString &name : record.Removed)
            failed.removeOne(name);
        tell(failed, PageOutcome::Failed);
    }
    tell(record.Dropped, PageOutcome::Dropped);
    if (!record.Damage.isEmpty() && output.Warning)
        output.Warning(DamagedRecordWarning(output.Directory, record.Damage, false));
    if (!written.Failure)
        return record.Failure;
    // The run's own failure comes first; a record that could not be saved
    // besides is said too (its journal stays for the next run).
    Failure failure = *written.Failure;
    if (record.Failure) {
        failure.Window += u'\n' + WithFullStop(record.Failure->Window);
        failure.CommandLine += u'\n' + record.Failure->CommandLine;
    }
    return failure;
}

MaybeFailure GenerateBatch(const PageOutput &output, const SiteData &data, const Batch &batch, int places,
                           PruneMode mode)
{
    // Before the page list is built: a batch too big for the disk would
    // spend the memory first.
    // A dry run is never refused: it says that a run would be.
    if (MaybeFailure failure = CheckBatchRoom(output, data, batch, places)) {
        if (!output.DryRun)
            return failure->As(FailureKind::Work);
        if (output.Warning)
            output.Warning(QCoreApplication::translate("SiteData",
                                                       "%1, so the batch would not fit: a run stops before writing"
                                                       " anything")
                               .arg(failure->CommandLine));
    }
    CheckedPages pages;
    if (MaybeFailure failure = PrepareBatch(data, batch, places, output.Directory, pages))
        return failure->As(FailureKind::Usage);
    PageOutput templated = output;
    templated.Template = data.Template;
    return WriteBatch(templated, batch, pages, mode);
}
