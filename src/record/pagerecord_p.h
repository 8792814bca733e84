#pragma once

// What the batch record's files share: its text's pieces, and reading and
// locking in the folder (recordfiles.cpp). For pagerecord.cpp,
// recordupdate.cpp and folderstate.cpp alone.

#include "core/failure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>

#include <sys/stat.h>

namespace RecordFiles {

inline constexpr QByteArrayView Header = "landing-pages record 1\n";
inline constexpr QByteArrayView EndTag = "end\t";
// A record of ten million pages is some 1 GB; past that it is not ours.
inline constexpr qint64 RecordLimit = qint64(1) << 30;

// Names keep their letters; only what would break a line or a field is
// encoded.
void AppendEncoded(QByteArray &out, QByteArrayView utf8);
// A digest in lower-case hex, as the record's lines hold it, with no
// allocation of its own: a line is made for every page.
inline void AppendHex(QByteArray &out, QByteArrayView digest)
{
    static constexpr char Hex[] = "0123456789abcdef";
    const qsizetype at = out.size();
    out.resize(at + 2 * digest.size()); // grows geometrically, as appending does
    char *hex = out.data() + at;
    for (const char c : digest) {
        *hex++ = Hex[static_cast<unsigned char>(c) >> 4];
        *hex++ = Hex[static_cast<unsigned char>(c) & 15];
    }
}
QString PathIn(const QString &folder, const QString &name);
Failure CannotReadRecord(const QString &path, const QString &reason);
// The digest of the regular file name in the folder open as folderFd, read in
// pieces (a page replaced by something huge costs no memory); nullopt for a
// link or anything but a regular file. error, if set, is set to the
// system's error when a file that is there could not be opened or read (it
// may be a page, edited or not: nobody can tell), else to 0.
std::optional<QByteArray> DigestIn(int folderFd, const QString &name, int *error = nullptr);
// Whether something holds the name in the folder, without following a link.
bool ExistsIn(int folderFd, const QString &name);
bool SameFile(const struct stat &a, const struct stat &b);
// Waits for a lock (operation: LOCK_EX or LOCK_SH) on fd; waiting hears once
// (told tracks it across calls) when that lasts over a second.
int Lock(int fd, int operation, const std::function<void()> &waiting, bool &told);

enum class RecordAccess {
    Update, // locked alone; a missing record is created empty
    Read, // shared with other readers; a missing record stays missing
};

// The record in the folder open as folderFd, locked and read as it stood
// when locked. A record replaced while this waited for the lock is opened
// again, so the lock is always on the file the name holds. Fd is -1 when the
// record is missing (Read) or on a failure before it was opened; otherwise
// the caller closes it, and with it the lock, also after a failure.
struct [[nodiscard]] LockedRecord {
    int Fd = -1;
    bool Created = false; // Update made the file, empty
    QByteArray Text;
    MaybeFailure Failure;
};
LockedRecord LockRecord(int folderFd, const QString &recordPath, RecordAccess access,
                        const std::function<void()> &waiting);

// The journal beside the record in the folder open as folderFd, read whole;
// nullopt when there is none, or when what holds its name is not a regular
// file (a link, a FIFO: never followed, never waited on) or is larger than
// a record can be. usable, if given, tells whether the name is free or held
// by a journal that can be read.
std::optional<QByteArray> ReadJournal(int folderFd, bool *usable = nullptr);

// The record's text with the journal's lines applied, as if a run had
// recorded them: each whole line (a torn last one is not) whose name is
// IsPageFileName and whose file holds bytes of its digest now replaces the
// batch's entry for the name; any other line is passed over. A record that
// is not whole reads as empty here, as everywhere.
QByteArray WithJournal(int folderFd, QByteArrayView record, QByteArrayView journal);

} // namespace RecordFiles
