#pragma once

#include "core/failure.h"

#include <QByteArrayView>
#include <QString>

// Replaces the file fileName with exactly the given bytes, or leaves it as it
// was. The bytes are written in full to a temporary file in the same folder
// before it takes the target's name, so a failure (a full disk, a file-size
// limit, a folder in the way) never leaves a truncated file behind, nor the
// temporary one. A new file gets 0666 less the umask, so the web server can
// read it; a replaced file keeps its mode.
//
// Returns nothing on success, otherwise the failure: in the window's words
// "Cannot create file "<full path>". <system's text>" or "Stream write error".
//
// Nothing is synced to disk here: a batch writes over a thousand pages and a
// sync per file costs about ten times the writing itself.
[[nodiscard]] MaybeFailure ReplaceFile(const QString &fileName, QByteArrayView content);

// The same promise for a file written in pieces, such as a sitemap too large
// to hold in memory: the file takes its name only at Commit, once every piece
// is written; until then, and when anything fails, the old file stays as it
// was. Dropping the object without Commit leaves no trace.
class FileReplacement
{
public:
    enum class Way {
        Unnamed, // an unnamed file linked into place, where the system allows
        Named,   // a hidden temporary file renamed over the target
    };
    explicit FileReplacement(const QString &fileName, Way way = Way::Unnamed);
    ~FileReplacement();
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    // Appends bytes; false once anything has failed (Commit then says what).
    [[nodiscard]] bool Write(QByteArrayView bytes);
    // Gives the file its name, or returns the first failure.
    [[nodiscard]] MaybeFailure Commit();

private:
    void OpenNamedTemporary();
    void Discard();

    QString fileName;
    QByteArray temporary; // the named temporary file, if that way was taken
    int fd = -1;
    MaybeFailure failure;
};
