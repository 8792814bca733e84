// What a folder holds against its batch record, for the status of the folder.
#include "record/pagerecord.h"
#include "record/pagerecord_p.h"
#include "core/escaping.h"
#include "core/fullpath.h"
#include "core/regularfile.h"
#include "core/systemtext.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace RecordFiles;

namespace {

// The sorted names of the regular files in the folder open as folderFd that
// end in ".php" and that recorded does not hold; false, with errno set, when
// the folder cannot be listed. A name no batch could write (a line break in
// it, bytes that are not UTF-8) is listed too: the sitemap and the web
// server take it for a page all the same.
bool ListUntracked(int folderFd, const CompactRecord &recorded, QByteArrayList &untracked)
{
    const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return false;
    DIR *listing = ::fdopendir(listFd);
    if (listing == nullptr) {
        const int error = errno;
        ::close(listFd);
        errno = error;
        return false;
    }
    errno = 0;
    while (const dirent *entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        struct stat info {};
        if (name.toLower().endsWith(".php") && recorded.Holders(name) == 0
            && ::fstatat(folderFd, entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode))
            untracked << name;
        errno = 0;
    }
    const int error = errno;
    ::closedir(listing);
    std::sort(untracked.begin(), untracked.end());
    errno = error;
    return error == 0;
}

} // namespace

FolderState ReadFolderState(const QString &folder, const std::function<void()> &waiting)
{
    FolderState state;
    const QString shown = FullPath(folder.isEmpty() ? u"."_s : folder);
    const auto cannotRead = [&](int error) {
        return Failure::Plain(QCoreApplication::translate("Files", "cannot read the folder \"%1\": %2")
                                  .arg(Escaped(shown), SystemText(error)));
    };
    // Read access: the folder is listed as well as searched.
    const int folderFd =
        ::open(folder.isEmpty() ? "." : QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        state.Failure = cannotRead(errno);
        return state;
    }
    const QString recordPath = PathIn(folder, QString::fromLatin1(PageRecordFileName));
    LockedRecord locked = LockRecord(folderFd, recordPath, RecordAccess::Read, waiting);
    const int fd = locked.Fd; // closed at the end: the lock keeps the pages as recorded while they are read
    QByteArray text = std::move(locked.Text);
    state.Failure = std::move(locked.Failure);
    // A killed run's journal, read as the next run will replay it: nothing
    // is written here.
    if (!state.Failure) {
        if (const std::optional<QByteArray> journal = ReadJournal(folderFd); journal && !journal->isEmpty())
            text = WithJournal(folderFd, text, *journal);
    }
    if (!state.Failure) {
        // An empty record is one a run has just made and not yet filled; a
        // damaged one tells what it still can.
        const CompactRecord record = CompactRecord::Read(text);
        text = QByteArray(); // read: a big batch's record need not be held twice
        state.RecordDamaged = record.Damage() != RecordDamage::None;
        state.RecordDamage = record.DamageReason();
        for (qsizetype b = 0; b < record.Batches().size(); ++b) {
            const RecordedBatch pages = record.Batch(b);
            RecordedBatchState batchState;
            batchState.Batch = record.Batches()[b];
            batchState.Recorded = pages.size();
            for (qsizetype i = 0; i < pages.size(); ++i) {
                const QString name = QString::fromUtf8(pages.Name(i));
                int error = 0;
                if (const std::optional<QByteArray> digest = DigestIn(folderFd, name, &error);
                    digest && *digest == pages.Digest(i))
                    ++batchState.AsWritten;
                else if (error != 0)
                    batchState.Unreadable.append({name, SystemText(error)});
                else if (ExistsIn(folderFd, name))
                    batchState.Edited << name;
                else
                    batchState.Missing << name;
            }
            state.Batches.append(std::move(batchState));
        }
        if (!ListUntracked(folderFd, record, state.Untracked))
            state.Failure = cannotRead(errno);
    }
    if (fd >= 0)
        ::close(fd); // and with it the lock
    ::close(folderFd);
    return state;
}
