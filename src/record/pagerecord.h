#pragma once

#include "core/failure.h"
#include "core/folderhandle.h"
#include "core/namestore.h"
#include "core/pagedigest.h" // the digest the record keeps for a page's bytes

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// The record of the pages each batch has written into a folder, so that a
// later run can remove the pages a batch no longer makes, and only those.
//
// It is the hidden file ".landing-pages-record" in the output folder: hidden
// and not "*.php", so neither the sitemap's scan nor a web server takes it for
// a page. It is UTF-8 text, one line a page, readable by a person:
//
//   landing-pages record 1
//   <batch> TAB <file name> TAB <digest in hex>
//   ...
//   end TAB <SHA-256 in hex of every byte before this line>
//
// Batch and file names are percent-encoded where they hold a tab, a line
// break, "%" or another control byte. A record that is missing reads as
// empty. One that is damaged or cut short keeps every whole, well-formed line
// it still holds (CompactRecord::Read), and tells how it is damaged; a run
// that rewrites it keeps the damaged file aside. One of another version, or
// a file that is no record, is read as empty and kept aside the same way.
//
// The digest is SHA-1 of the page's bytes. The record must tell "still the
// bytes we wrote" from "edited since": no forger is in play (one who can
// write pages can edit the record too), and 160 bits never mistake one for
// the other by chance. Every page of a rerun is hashed, and SHA-1 is the
// fastest of QCryptographicHash's digests of 160 bits or more: measured on
// 1,408 pages of 2.3 kB, about 2x BLAKE2b-256 and 4x SHA-256.

inline constexpr char PageRecordFileName[] = ".landing-pages-record";
// Where a run that rewrites a damaged record keeps the damaged one.
inline constexpr char DamagedRecordFileName[] = ".landing-pages-record.damaged";

// How a record's text was found damaged.
enum class RecordDamage {
    None, // whole: the last line's checksum matches every line before it
    CutShort, // it ends without its last line, or in the middle of a line
    BadLine, // a line is neither a page's nor the end line
    Checksum, // the lines are well formed, but not the ones checksummed
    OtherVersion, // the first line names another version of the record
    NotRecord, // the first line is not a record's
};

// Beside the record while a run writes pages: one line per page, in the
// record's own line form ("<batch> TAB <file name> TAB <digest in hex>"),
// appended before the page takes its name. A run killed outright (SIGKILL,
// a power loss) cannot update the record; the next run replays the journal
// into the record under the lock and removes it, and a status reads it as
// if replayed. A line counts only when its file holds those very bytes now,
// so a page the kill stopped short of naming keeps its old entry, and a torn,
// damaged or foreign line is passed over. A run that updates the record
// removes the journal: a clean run leaves none.
inline constexpr char PageJournalFileName[] = ".landing-pages-record.journal";

// A page a run made (written, or found unchanged): its file name in the
// folder and PageDigest of its bytes.
struct MadePage {
    QString FileName;
    QByteArray Digest;
};

// The pages a run made, in writing order, kept compactly: a batch can make
// hundreds of thousands, so the names share large blocks (NameStore) and the
// digests one array, some 70 bytes a page in all. A batch run's names are
// those its checked pages hold already: borrowed from that store, a page
// costs its digest and a 4-byte index, some 25 bytes.
class MadePages
{
public:
    static constexpr qsizetype DigestSize = 20;

    MadePages() = default;
    MadePages(std::initializer_list<MadePage> pages);
    MadePages(const QList<MadePage> &pages);
    // Names are given as indexes into names (AddPage), which must outlive
    // this and not change meanwhile.
    explicit MadePages(const NameStore &names)
        : borrowed(&names)
    {}

    // Room for count pages, so a big batch's arrays are not grown and
    // copied as it goes.
    void Reserve(qsizetype count);
    // fileName: UTF-8. A digest of another size (a dry run's, none) is kept
    // as zero bytes. Not for a store of borrowed names.
    [[nodiscard]] bool Add(QByteArrayView fileName, QByteArrayView digest);
    // The page of the borrowed names' index.
    [[nodiscard]] bool AddPage(qsizetype index, QByteArrayView digest);
    qsizetype size() const { return borrowed ? qsizetype(indexes.size()) : names.size(); }
    QByteArrayView FileName(qsizetype i) const
    {
        return borrowed ? borrowed->Name(qsizetype(indexes[size_t(i)])) : names.Name(i);
    }
    QByteArrayView Digest(qsizetype i) const { return QByteArrayView(digests).sliced(i * DigestSize, DigestSize); }
    // The same name, NUL-terminated, with the store's slack after it.
    const char *FileNameData(qsizetype i) const
    {
        return borrowed ? borrowed->Data(qsizetype(indexes[size_t(i)])) : names.Data(i);
    }
    // The pages' indexes in RecordOrder of their names.
    std::vector<std::uint32_t> ByName() const;

private:
    void AddDigest(QByteArrayView digest);

    NameStore names;
    const NameStore *borrowed = nullptr;
    std::vector<std::uint32_t> indexes; // into borrowed
    QByteArray digests;
};

// The order of file names in the record, UTF-8 bytes compared as QString
// compares their text (by UTF-16 code units): -1, 0 or 1.
int RecordOrder(QByteArrayView a, QByteArrayView b);

class CompactRecord;

// One batch's pages in a CompactRecord, in RecordOrder of their names; a view
// that lives no longer than its record.
class RecordedBatch
{
public:
    RecordedBatch() = default;
    qsizetype size() const { return end - begin; }
    bool isEmpty() const { return end == begin; }
    // UTF-8, as the record names the page.
    QByteArrayView Name(qsizetype i) const;
    QByteArrayView Digest(qsizetype i) const;
    // The position of name (UTF-8, bytes exactly), or -1.
    qsizetype IndexOf(QByteArrayView name) const;
    // The digest recorded for name; empty when the batch holds no such page.
    QByteArrayView DigestOf(QByteArrayView name) const;

private:
    friend class CompactRecord;
    RecordedBatch(const CompactRecord *record, qsizetype begin, qsizetype end)
        : record(record)
        , begin(begin)
        , end(end)
    {}
    const CompactRecord *record = nullptr;
    qsizetype begin = 0;
    qsizetype end = 0;
};

// The record as a run works with it, kept compactly: a batch can hold
// hundreds of thousands of pages, which as a map of strings would cost a map
// node and two strings each. Names share the blocks of one NameStore, digests
// one array, and one array of indexes puts them in order, batch by batch;
// some 70 bytes a page. Names that are not IsPageFileName are left out as it
// is read and listed in Dropped.
class CompactRecord
{
public:
    CompactRecord() = default;
    // nullopt when text is not a whole, undamaged record.
    static std::optional<CompactRecord> Parse(QByteArrayView text);
    // What text still tells: a whole record as Parse reads it; a damaged one
    // with every whole, well-formed page line it holds (a torn or garbled
    // line is skipped); one of another version, or no record, as empty. Empty
    // text (a record a run has made and not yet filled) is a whole empty
    // record.
    static CompactRecord Read(QByteArrayView text);
    // Reads the record of folder without locking it, as Read; empty when
    // missing.
    static CompactRecord Load(const FolderHandle &folder);

    RecordDamage Damage() const { return damage; }
    // Why the record is damaged, as messages give it after its name ("it is
    // cut short"); empty when it is whole.
    QString DamageReason() const;

    bool isEmpty() const { return batches.isEmpty(); }
    // The batches that hold a page, in name order.
    const QStringList &Batches() const { return batches; }
    RecordedBatch Batch(qsizetype i) const;
    // Empty when the record holds no page of the batch.
    RecordedBatch Batch(const QString &name) const;
    // How many batches hold name (UTF-8, bytes exactly).
    qsizetype Holders(QByteArrayView name) const;
    // The names left out, sorted, each once.
    const QStringList &Dropped() const { return dropped; }

private:
    friend class RecordedBatch;
    // Position in the record's order to index in names and digests.
    std::uint32_t At(qsizetype position) const { return order[size_t(position)]; }
    // Searches [begin, end) of order, which is in RecordOrder.
    qsizetype Find(qsizetype begin, qsizetype end, QByteArrayView name) const;

    NameStore names;
    QByteArray digests; // MadePages::DigestSize bytes each, as names
    std::vector<std::uint32_t> order; // by batch, then name
    std::vector<qsizetype> starts; // each batch's first position in order, and the end
    std::vector<std::uint32_t> byName; // every position, by name alone (when not order)
    QStringList batches;
    QStringList dropped;
    RecordDamage damage = RecordDamage::None;
    qsizetype damagedLine = 0; // the first line that is not a record line
};

// Whether a record's name can be one of our pages: a plain file name (no "/",
// not "." or "..", no control character) ending in ".php", letter case aside.
// Anyone who can write the folder can write the record, and pages are
// deterministic, so their digests are public: a name is the only thing that
// keeps a prune inside the folder and to pages.
bool IsPageFileName(const QString &name);

// Whether the record of folder can be read when the batch is done: missing,
// or a regular file that can be opened. Otherwise (a FIFO, a folder, a link
// in its place) the failure names it; checked before a batch writes its
// first page, so that a run bound to fail at the end writes nothing.
[[nodiscard]] MaybeFailure CheckPageRecord(const FolderHandle &folder);

// The pages the record holds for a batch that this run did not make.
struct PrunePlan {
    QStringList Remove; // still hold the recorded bytes: removable
    QStringList Edited; // changed since, or no longer a regular file: kept
    QStringList Gone; // no longer there: forgotten
};

// Sorts a batch's recorded pages that are not in made, reading each page;
// changes nothing. A page that another batch's record also holds is left out:
// it is that batch's page now, and so is a name that is not IsPageFileName.
PrunePlan PlanPrune(const FolderHandle &folder, const CompactRecord &record, const QString &batch,
                    const MadePages &made);

enum class PruneMode {
    Keep, // remember this run's pages, remove nothing
    Prune, // and remove the pages of PlanPrune's Remove list
};

// How much of its batch a run went through.
enum class RunScope {
    Whole, // every page: the batch's recorded pages it did not make are planned for pruning
    // Stopped early (a failed page, Cancel, a signal): its pages are recorded,
    // and every other recorded page of the batch stays as it was, neither
    // forgotten nor pruned, since a page the run did not reach would look
    // dropped.
    Partial,
};

struct [[nodiscard]] RecordResult {
    // The plan for the pages this run did not make. With PruneMode::Prune,
    // Removed lists those actually removed; Plan.Remove those that were due.
    PrunePlan Plan;
    QStringList Removed;
    // Names the record held that are not IsPageFileName: dropped from it,
    // never touched.
    QStringList Dropped;
    // Why the record was damaged (CompactRecord::DamageReason), when it was:
    // the entries it still held are kept, and the damaged file is kept as
    // DamagedRecordFileName.
    QString Damage;
    // The first failure: the record could not be locked or saved, or a page
    // could not be removed (it then stays in the record).
    MaybeFailure Failure;
};

// The folder of a batch run, opened once, with the exclusive lock on its
// record: a run holds it from its first page to the record's update, so runs
// into one folder take turns and a prune never removes a page that another
// run has just written or found unchanged. Pages are read and removed
// relative to the folder as opened, so a folder swapped for a link mid-run
// changes nothing.
//
// The lock is on the record file itself, which is created empty when missing:
// a run that waited on a file that has since been replaced by rename sees
// another inode and locks the new one instead, so no separate lock file is
// left in the folder. An empty record this lock created and no update
// replaced is removed again on release: a failed run leaves no trace.
class PageRecordLock
{
public:
    // Blocks while another run holds the lock; waiting, if set, hears once
    // that this has lasted over a second.
    explicit PageRecordLock(const QString &folder, const std::function<void()> &waiting = {});
    // The same in a folder opened already, which the run writes through.
    explicit PageRecordLock(const FolderHandle &folder, const std::function<void()> &waiting = {});
    ~PageRecordLock();
    PageRecordLock(const PageRecordLock &) = delete;
    PageRecordLock &operator=(const PageRecordLock &) = delete;

    // Set when the folder could not be opened or the record not locked.
    const MaybeFailure &Failure() const { return failure; }
    const QString &Folder() const { return folder.Path(); }
    const FolderHandle &Handle() const { return folder; }
    // The record's bytes as they were when locked; empty once Record() has
    // read them.
    const QByteArray &Text() const { return text; }
    // The record as it was when locked (what it still tells when damaged:
    // CompactRecord::Read), read from Text()
    // on the first call, which then lets the text go: a big batch's record
    // need not be held twice over while the batch is written.
    const CompactRecord &Record();

    // Appends to the journal (PageJournalFileName) that each of the batch's
    // pages (name in UTF-8) is about to hold bytes of its digest, in one
    // write; called before the first of them takes its name. A failure stops
    // the run before that page.
    [[nodiscard]] MaybeFailure Journal(QByteArrayView batch, std::span<const PageNote> pages);

private:
    friend RecordResult UpdatePageRecord(PageRecordLock &lock, const QString &batch, const MadePages &made,
                                         PruneMode mode, RunScope scope);
    void Release();
    void RemoveJournal();

    FolderHandle folder;
    int folderFd = -1; // folder's
    int journalFd = -1; // open for appending once this run has noted a page
    QByteArray journalLine;
    int fd = -1;
    bool created = false; // this lock made the (empty) record file
    bool replaced = false; // an update has replaced it since
    QByteArray text;
    std::optional<CompactRecord> record;
    MaybeFailure failure;
};

// A batch's recorded pages as the folder holds them now.
struct RecordedBatchState {
    QString Batch;
    qsizetype Recorded = 0;
    qsizetype AsWritten = 0; // still hold the bytes the batch wrote
    QStringList Edited; // changed since, or no longer a regular file
    QStringList Missing;
    // There, but could not be read: the name and the system's reason.
    QList<std::pair<QString, QString>> Unreadable;
};

// What a folder holds against its record, for a status: read under a shared
// lock on the record, so that no run changes pages or record halfway through
// (a run holds the exclusive lock from its first page to the record's
// update); nothing is created, changed or removed, a missing record and the
// record file included.
struct [[nodiscard]] FolderState {
    MaybeFailure Failure; // the folder, or its record, could not be read
    QList<RecordedBatchState> Batches; // by batch name
    // The regular files ending in ".php" in any letter case (a link to one
    // included) that no batch recorded, as the folder names them, sorted.
    QByteArrayList Untracked;
    // The record is damaged (CompactRecord::Read): Batches holds what it
    // still told; RecordDamage says why (CompactRecord::DamageReason).
    bool RecordDamaged = false;
    QString RecordDamage;
};
// waiting, if set, hears once that a run has held the record for over a second.
FolderState ReadFolderState(const QString &folder, const std::function<void()> &waiting = {});

// After a batch run in the lock's folder: under the exclusive lock on the
// record (so two runs at once never lose each other's pages or tear the
// file), reads it, drops the names that are not IsPageFileName,
// records this run's pages for the batch, forgets its pages that are gone,
// removes the removable ones when asked, and saves the record atomically. A
// page stays in the record until it is removed or found gone, so a smaller
// run does not forget the pages of a larger one. made lists every page the
// run made, unchanged ones included. A run that stopped early says so with
// RunScope::Partial: nothing else is forgotten or removed then. Once the
// record is saved the journal goes; should the save fail, the journal stays
// for the next run to replay.
RecordResult UpdatePageRecord(PageRecordLock &lock, const QString &batch, const MadePages &made, PruneMode mode,
                              RunScope scope = RunScope::Whole);
