// What a folder holds against its batch record, for the status of the folder.
#include "core/pagerecord.h"
#include "core/pagerecord_p.h"
#include "core/regularfile.h"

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
// are named like pages and that recorded does not hold; false, with errno
// set, when the folder cannot be listed.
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
        const QString decoded = QFile::decodeName(name);
        struct stat info {};
        if (IsPageFileName(decoded) && recorded.Holders(decoded.toUtf8()) == 0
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
        // An empty record is one a run has just made and not yet filled.
        std::optional<CompactRecord> parsed = text.isEmpty() ? CompactRecord() : CompactRecord::Parse(text);
        text = QByteArray(); // read: a big batch's record need not be held twice
        state.RecordDamaged = !parsed;
        const CompactRecord record = std::move(parsed).value_or(CompactRecord());
        for (qsizetype b = 0; b < record.Batches().size(); ++b) {
            const RecordedBatch pages = record.Batch(b);
            RecordedBatchState batchState;
            batchState.Batch = record.Batches()[b];
            batchState.Recorded = pages.size();
            for (qsizetype i = 0; i < pages.size(); ++i) {
                const QString name = QString::fromUtf8(pages.Name(i));
                if (const std::optional<QByteArray> digest = DigestIn(folderFd, name);
                    digest && *digest == pages.Digest(i))
                    ++batchState.AsWritten;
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
