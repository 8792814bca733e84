#pragma once

#include "core/failure.h"
#include "core/filecomparison.h" // what a write would do, for dry runs
#include "core/folderhandle.h" // a folder opened once for a whole batch
#include "core/folderlimits.h" // the names and room a folder takes
#include "core/temporaryfiles.h" // the clean-up after interrupted runs

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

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
//
// namedBefore: what the caller found of the name (a batch lists its folder
// once). NameWasFree spares the look at an old file that is not there, a
// failed open for every new page; should something hold the name after all,
// it is looked at as ever.
enum class NameWas {
    Unknown,
    Free,
};
WriteResult ReplaceFile(const QString &fileName, QByteArrayView content, NameWas namedBefore = NameWas::Unknown);
// The same for name in the folder as opened (a folder that was not opened:
// name as a path): every call goes through its descriptor, so a folder
// swapped for a link meanwhile is not followed. Messages show
// folder.PathOf(name).
WriteResult ReplaceFile(const FolderHandle &folder, const QString &name, QByteArrayView content,
                        NameWas namedBefore = NameWas::Unknown);

// The same for a plain name (no "/"), given as its bytes, in a folder opened
// once: a batch's way, which turns no name into text and back, so a new page
// costs its four system calls and little else. Anything but a plain name in
// an open folder goes the way above.
WriteResult ReplaceFileAt(const FolderHandle &folder, QByteArrayView name, QByteArrayView content,
                          NameWas namedBefore = NameWas::Unknown);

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
    // name in the folder as opened, through its descriptor.
    FileReplacement(const FolderHandle &folder, const QString &name, Way way = Way::Unnamed);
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
    // compareWithOld false: the caller knows the old file differs. A folder
    // not open: the names are paths.
    FileReplacement(const FolderHandle &folder, const QString &fileName, const QString &otherName, Way way,
                    bool compareWithOld);
    friend WriteResult ReplaceFileIn(const FolderHandle &folder, const QString &fileName, QByteArrayView content,
                                     Way way, NameWas namedBefore);

    void OpenNamedTemporary();
    void Discard();
    WriteResult CommitAs(int which, Holder holder);
    MaybeFailure FailureUnder(const QString &name) const;

    FolderHandle folder; // kept open while this lives
    int dir; // its descriptor, or AT_FDCWD
    QString names[2]; // the name, and the other one it may take (or empty), as messages show them
    QByteArray paths[2]; // the same relative to dir
    QByteArray temporary; // the named temporary file, if that way was taken
    int fd = -1;
    OldFile olds[2]; // the old file of each name, while it still matches what was written
    // The first failure, told under the name the file was to take.
    int error = 0;
    bool errorWriting = false; // a write failed, rather than the creation
};
