#pragma once

#include <QString>

#include <atomic>
#include <memory>

// An output folder opened once, for a run that must land in one folder
// whatever happens to its path meanwhile: every page, temporary file and the
// batch record are made, read, linked, renamed and removed relative to this
// descriptor (the *at() calls). The path is the folder as the user named it,
// for messages only; a folder swapped for a link halfway changes nothing.
// Copies share the one descriptor, closed with the last of them.
class FolderHandle
{
public:
    FolderHandle() = default;
    // Opens folder ("" for the current directory). O_PATH: the descriptor
    // only anchors the *at() calls, so a folder the run may write but not
    // list serves as well. On failure IsOpen() is false and Error() says why.
    static FolderHandle Open(const QString &folder);

    bool IsOpen() const { return opened != nullptr; }
    // The descriptor; -1 when not open.
    int Fd() const { return opened ? opened->fd : -1; }
    int Error() const { return error; }
    // The folder as named ("" for the current directory).
    const QString &Path() const { return path; }
    // A name in the folder as messages show it: the path joined with name.
    QString PathOf(const QString &name) const { return path.isEmpty() ? name : path + u'/' + name; }

    // Before the first write through this opening (and its copies): removes
    // what killed runs left (RemoveStaleTemporaries). Once per opening, not
    // per folder and process: a folder is known by its descriptor here, and
    // a new folder may get a removed one's inode number.
    void CleanOnce() const;

private:
    struct Opened {
        int fd = -1;
        mutable std::atomic<bool> cleaned{false};
        ~Opened();
    };
    std::shared_ptr<const Opened> opened;
    QString path;
    int error = 0;
};
