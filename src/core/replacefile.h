#pragma once

#include "core/failure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

// What a write did with the file that holds the name.
enum class WriteOutcome {
    Written, // the file now holds the new bytes (a new file, or one replaced)
    Unchanged, // a regular file held exactly these bytes already and was left alone
};

// The result of a write: the outcome, or the failure (Outcome is then
// meaningless). Converts to MaybeFailure for callers that only need to know
// whether it failed.
struct [[nodiscard]] WriteResult {
    WriteOutcome Outcome = WriteOutcome::Written;
    MaybeFailure Failure;

    operator MaybeFailure() const { return Failure; }
};

// Replaces the file fileName with exactly the given bytes, or leaves it as it
// was. When the name is held by a regular file (not a link) with exactly
// these bytes, nothing is written: its inode, modification time, mode and
// owner stay, so deploy tools see no change. Otherwise the bytes are written
// in full to a temporary file in the same folder before it takes the
// target's name, so a failure (a full disk, a file-size limit, a folder in
// the way) never leaves a truncated file behind, nor the temporary one.
//
// A new file gets 0666 less the umask, so the web server can read it; a
// regular file that is replaced passes on its mode (and owner, where we may).
// A symbolic link at the name is replaced by a new regular file, with the
// new-file mode: the link's target says nothing about the page.
//
// The failure reads, in the window's words, "Cannot create file "<full
// path>". <system's text>" or "Stream write error".
//
// Nothing is synced to disk here: a batch writes over a thousand pages and a
// sync per file costs about ten times the writing itself.
WriteResult ReplaceFile(const QString &fileName, QByteArrayView content);

// What ReplaceFile would do with these bytes, found without changing
// anything: for a dry run.
enum class WouldWrite {
    New, // nothing holds the name
    Changed, // something else holds it: other bytes, a link, an unreadable file
    Unchanged, // a regular file holds exactly these bytes
};
struct [[nodiscard]] WriteForecast {
    WouldWrite Outcome = WouldWrite::New;
    // Set when the write could not succeed whatever the bytes: the folder is
    // missing, or a folder holds the name.
    MaybeFailure Failure;
};
WriteForecast ForecastReplaceFile(const QString &fileName, QByteArrayView content);

// ForecastReplaceFile for bytes that come in pieces, such as a sitemap too
// large to hold in memory: compares them with the file as they come, keeping
// one piece at a time, and changes nothing.
class FileComparison
{
public:
    explicit FileComparison(const QString &fileName);
    ~FileComparison();
    FileComparison(const FileComparison &) = delete;
    FileComparison &operator=(const FileComparison &) = delete;

    void Write(QByteArrayView bytes);
    // What writing every piece so far would do.
    WriteForecast Result();

private:
    WriteForecast forecast;
    int oldFd = -1; // the old file, while it still matches what came
    std::vector<char> buffer;
};

// Whether a file of this name (bytes as the file system sees them, no folder
// part) fits in folder: the system's limit on one name there
// (pathconf(_PC_NAME_MAX)), 255 when the folder cannot tell. A name that fits
// can always be replaced too: the temporary names are short and fixed.
bool FileNameFits(const QString &folder, const QByteArray &fileName);

// The longest file name, in bytes, that folder takes (empty: the current
// folder); 255 when the folder cannot tell.
qsizetype FileNameMax(const QString &folder);

// The room left in the file system that holds folder (empty: the current
// folder), as a writer without privileges may use it: statvfs's f_bavail
// blocks of f_frsize bytes. nullopt when the folder cannot tell.
struct FolderSpace {
    qint64 FreeBytes = 0;
    qint64 BlockBytes = 0; // the unit files take room in
};
std::optional<FolderSpace> FreeSpace(const QString &folder);

// The same promises for a file written in pieces, such as a sitemap too large
// to hold in memory: the file takes its name only at Commit, once every piece
// is written; until then, and when anything fails, the old file stays as it
// was. Dropping the object without Commit leaves no trace. The pieces are
// compared with the old file as they come, so a file that ends up unchanged
// is left alone too.
class FileReplacement
{
public:
    enum class Way {
        Unnamed, // an unnamed file linked into place, where the system allows
        Named, // a hidden temporary file renamed over the target
    };
    // What Commit does with a file that holds the name already.
    enum class Holder {
        Replace, // replaces it (or leaves it alone when it holds these bytes)
        Keep, // keeps it, and fails with EEXIST: the name must be free
    };
    explicit FileReplacement(const QString &fileName, Way way = Way::Unnamed);
    // A file whose name is chosen only at Commit: fileName or otherName, in
    // the same folder. The pieces are compared with the files of both names,
    // so whichever name it takes is left alone when it holds these bytes.
    FileReplacement(const QString &fileName, const QString &otherName, Way way = Way::Unnamed);
    ~FileReplacement();
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    // Appends bytes; false once anything has failed (Commit then says what).
    [[nodiscard]] bool Write(QByteArrayView bytes);
    // Gives the file its name (or leaves an identical one alone), or returns
    // the first failure.
    WriteResult Commit(Holder holder = Holder::Replace);
    // The same under the other name.
    WriteResult CommitAsOther(Holder holder = Holder::Replace);

private:
    // compareWithOld false: the caller knows the old file differs.
    FileReplacement(const QString &fileName, const QString &otherName, Way way, bool compareWithOld);
    friend WriteResult ReplaceFileWay(const QString &fileName, QByteArrayView content, Way way);

    void OpenNamedTemporary();
    void Discard();
    void CompareWithOld(QByteArrayView bytes);
    bool OldEndsHere(int which);
    WriteResult CommitAs(int which, Holder holder);
    MaybeFailure FailureUnder(const QString &name) const;

    QString names[2]; // the name, and the other one it may take (or empty)
    QByteArray temporary; // the named temporary file, if that way was taken
    int fd = -1;
    int oldFds[2] = {-1, -1}; // the old file of each name, while it still matches what was written
    // The first failure, told under the name the file was to take.
    int error = 0;
    bool errorWriting = false; // a write failed, rather than the creation
};

// Removes from folder what interrupted runs of this program left there: the
// temporary files of writers that are gone. Done by every write before its
// first file in a folder, once per folder and process; exposed for tests.
// Returns how many files it removed.
int RemoveStaleTemporaries(const QString &folder);
