#include "core/replacefile.h"
#include "core/replacefile_p.h"
#include "core/temporaryfiles_p.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The system calls are used directly rather than through QFile: the link of
// an unnamed file needs the descriptor.

namespace {

// A file's name relative to a folder descriptor (AT_FDCWD for a path as
// given): a batch names its pages relative to the folder it opened once.
struct TargetPath {
    int dir = AT_FDCWD;
    QByteArray path; // relative to dir
    QByteArray folder; // "" or ending in "/"

    TargetPath(int dir, const QByteArray &path)
        : dir(dir)
        , path(path)
    {
        const qsizetype slash = path.lastIndexOf('/');
        folder = slash < 0 ? QByteArray() : path.left(slash + 1);
    }

    QByteArray TemporaryName() const { return folder + NextTemporaryName(); }
    const char *Folder() const { return folder.isEmpty() ? "." : folder.constData(); }
};

// Before the first write into a folder: once per process for a path, once
// per opening for a folder opened once (a name with a folder of its own
// under that, which no page has, each time).
void CleanBefore(const FolderHandle &folder, const TargetPath &target)
{
    if (!folder.IsOpen())
        CleanFolderOnce(target.folder);
    else if (target.folder.isEmpty())
        folder.CleanOnce();
    else
        RemoveStaleTemporaries(target.dir, target.folder);
}

// Returns 0 or the errno that stopped the write.
int WriteAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0 && errno == EINTR)
            continue;
        // A short write is not an error by itself (a file-size limit cuts the
        // write and reports success), but the next one reports why or writes
        // nothing; zero bytes means the disk took nothing more.
        if (written < 0)
            return errno;
        if (written == 0)
            return ENOSPC;
        data += written;
        size -= written;
    }
    return 0;
}

// A page that is replaced keeps its mode (the web server must still read it)
// and, where we may, its owner. Only a regular file passes them on: a link's
// target says nothing about the page that replaces the link.
void KeepModeOf(const TargetPath &target, int fd)
{
    struct stat old {};
    if (::fstatat(target.dir, target.path.constData(), &old, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(old.st_mode))
        return;
    ::fchmod(fd, old.st_mode & 07777);
    if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Only root may give a file away; a page owned by us is still sound.
    }
}

// Unnamed files are linked through /proc, which a container may lack.
bool CanLinkUnnamedFiles()
{
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

// "/proc/self/fd/FD", the name linkat gives an unnamed file by; made by hand,
// since snprintf's formatting costs more than the rest of a page's naming.
struct ProcFdPath {
    explicit ProcFdPath(int fd)
    {
        static constexpr char Prefix[] = "/proc/self/fd/";
        char digits[12];
        int n = 0;
        auto value = static_cast<unsigned>(fd);
        do
            digits[n++] = char('0' + value % 10);
        while ((value /= 10) != 0);
        char *at = std::copy(Prefix, Prefix + sizeof Prefix - 1, path);
        while (n > 0)
            *at++ = digits[--n];
        *at = '\0';
    }
    char path[40];
};

// Gives the written file at fd a name by hard link: the target itself when
// free, else (when it may replace) a temporary name renamed over the target.
// Returns 0 or errno.
int LinkIntoPlace(int fd, const TargetPath &target, bool replace)
{
    const ProcFdPath proc(fd);
    const char *procPath = proc.path;
    if (::linkat(AT_FDCWD, procPath, target.dir, target.path.constData(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    if (const int error = errno; error != EEXIST || !replace)
        return error;

    KeepModeOf(target, fd);
    QByteArray temporary;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = target.TemporaryName();
        if (::linkat(AT_FDCWD, procPath, target.dir, temporary.constData(), AT_SYMLINK_FOLLOW) == 0)
            break;
        if (errno != EEXIST)
            return errno;
        temporary.clear();
    }
    if (temporary.isEmpty())
        return EEXIST;
    if (::renameat(target.dir, temporary.constData(), target.dir, target.path.constData()) != 0) {
        const int error = errno;
        ::unlinkat(target.dir, temporary.constData(), 0);
        return error;
    }
    return 0;
}

// Renames from to a name that must be free; returns 0 or errno (EEXIST when
// something holds it). File systems without RENAME_NOREPLACE get a hard link
// and an unlink, which refuse a taken name just the same.
int RenameToFreeName(int dir, const char *from, const char *to)
{
    if (::renameat2(dir, from, dir, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (::linkat(dir, from, dir, to, 0) != 0)
        return errno;
    ::unlinkat(dir, from, 0);
    return 0;
}

} // namespace

FileReplacement::FileReplacement(const QString &fileName, Way way)
    : FileReplacement({}, fileName, QString(), way, true)
{}

FileReplacement::FileReplacement(const QString &fileName, const QString &otherName, Way way)
    : FileReplacement({}, fileName, otherName, way, true)
{}

FileReplacement::FileReplacement(const FolderHandle &folder, const QString &name, Way way)
    : FileReplacement(folder, name, QString(), way, true)
{}

FileReplacement::FileReplacement(const FolderHandle &folder, const QString &fileName, const QString &otherName, Way way,
                                 bool compareWithOld)
    : folder(folder)
    , dir(folder.IsOpen() ? folder.Fd() : AT_FDCWD)
{
    for (int which = 0; which < 2; ++which) {
        const QString &name = which == 0 ? fileName : otherName;
        paths[which] = QFile::encodeName(name);
        names[which] = name.isEmpty() || !folder.IsOpen() ? name : folder.PathOf(name);
    }
    // The bytes go to an unnamed file in the target's folder, which gets a
    // name only once every byte is written: a failure leaves nothing to clean
    // up, and a new page costs no more system calls than writing it in place.
    const TargetPath target(dir, paths[0]);
    CleanBefore(folder, target);
    for (int which = 0; which < 2 && compareWithOld; ++which) {
        if (!paths[which].isEmpty())
            olds[which].Open(dir, paths[which].constData());
    }
    if (way == Way::Unnamed && CanLinkUnnamedFiles()) {
        fd = ::openat(dir, target.Folder(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0)
            return;
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            error = errno;
            return;
        }
    }
    OpenNamedTemporary();
}

FileReplacement::~FileReplacement()
{
    Discard();
}

void FileReplacement::OpenNamedTemporary()
{
    const TargetPath target(dir, paths[0]);
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = target.TemporaryName();
        fd = ::openat(dir, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        error = errno;
        temporary.clear();
    }
}

void FileReplacement::Discard()
{
    for (OldFile &old : olds)
        old.Close();
    if (fd >= 0)
        ::close(fd);
    fd = -1;
    if (!temporary.isEmpty())
        ::unlinkat(dir, temporary.constData(), 0);
    temporary.clear();
}

MaybeFailure FileReplacement::FailureUnder(const QString &name) const
{
    if (error == 0)
        return std::nullopt;
    return errorWriting ? Failure::CannotWrite(name, error) : Failure::CannotCreate(name, error);
}

bool FileReplacement::Write(QByteArrayView bytes)
{
    if (error != 0)
        return false;
    for (OldFile &old : olds)
        old.Compare(bytes);
    if (const int written = WriteAll(fd, bytes.data(), bytes.size()); written != 0) {
        error = written;
        errorWriting = true;
        Discard();
        return false;
    }
    return true;
}

WriteResult FileReplacement::Commit(Holder holder)
{
    return CommitAs(0, holder);
}

WriteResult FileReplacement::CommitAsOther(Holder holder)
{
    return CommitAs(names[1].isEmpty() ? 0 : 1, holder);
}

WriteResult FileReplacement::CommitAs(int which, Holder holder)
{
    const QString &fileName = names[which];
    if (error != 0)
        return {WriteOutcome::Written, FailureUnder(fileName)};
    // A name that must be free is refused when taken, whatever it holds.
    if (holder == Holder::Replace && olds[which].EndsHere()) {
        Discard();
        return {WriteOutcome::Unchanged, std::nullopt};
    }
    for (OldFile &old : olds)
        old.Close();

    const TargetPath target(dir, paths[which]);
    const bool replace = holder == Holder::Replace;
    if (temporary.isEmpty()) {
        error = LinkIntoPlace(fd, target, replace);
        Discard();
        return {WriteOutcome::Written, FailureUnder(fileName)};
    }

    if (replace)
        KeepModeOf(target, fd);
    // Some file systems report a failed write only when the file is closed.
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) {
        error = errno;
        errorWriting = true;
    } else {
        if (!replace)
            error = RenameToFreeName(dir, temporary.constData(), target.path.constData());
        else if (::renameat(dir, temporary.constData(), dir, target.path.constData()) != 0)
            error = errno;
        if (error == 0) {
            temporary.clear();
            return {WriteOutcome::Written, std::nullopt};
        }
    }
    Discard();
    return {WriteOutcome::Written, FailureUnder(fileName)};
}

WriteResult ReplaceFileIn(const FolderHandle &folder, const QString &fileName, QByteArrayView content,
                          FileReplacement::Way way, NameWas namedBefore)
{
    const int dir = folder.IsOpen() ? folder.Fd() : AT_FDCWD;
    const TargetPath target(dir, QFile::encodeName(fileName));
    CleanBefore(folder, target);
    // A name found free is taken only while it still is; one taken since
    // goes the usual way below.
    if (namedBefore == NameWas::Free) {
        FileReplacement file(folder, fileName, QString(), way, false);
        (void)file.Write(content);
        WriteResult taken = file.Commit(FileReplacement::Holder::Keep);
        if (!taken.Failure || file.error != EEXIST || file.errorWriting)
            return taken;
    }
    // Compared whole before anything is created: an unchanged page then costs
    // one open, fstat and read.
    if (HoldsExactly(dir, target.path.constData(), content))
        return {WriteOutcome::Unchanged, std::nullopt};
    FileReplacement file(folder, fileName, QString(), way, false);
    (void)file.Write(content);
    return file.Commit();
}

WriteResult ReplaceFileWay(const QString &fileName, QByteArrayView content, FileReplacement::Way way,
                           NameWas namedBefore)
{
    return ReplaceFileIn({}, fileName, content, way, namedBefore);
}

WriteResult ReplaceFile(const QString &fileName, QByteArrayView content, NameWas namedBefore)
{
    return ReplaceFileWay(fileName, content, FileReplacement::Way::Unnamed, namedBefore);
}

WriteResult ReplaceFile(const FolderHandle &folder, const QString &name, QByteArrayView content, NameWas namedBefore)
{
    return ReplaceFileIn(folder, name, content, FileReplacement::Way::Unnamed, namedBefore);
}

WriteResult ReplaceFileAt(const FolderHandle &folder, QByteArrayView name, QByteArrayView content,
                          NameWas namedBefore)
{
    char path[NAME_MAX + 1];
    if (!folder.IsOpen() || name.isEmpty() || name.size() > NAME_MAX || name.contains('/') || name.contains('\0')
        || !CanLinkUnnamedFiles())
        return ReplaceFile(folder, QString::fromUtf8(name), content, namedBefore);
    std::copy(name.begin(), name.end(), path);
    path[name.size()] = '\0';
    const int dir = folder.Fd();
    folder.CleanOnce();
    // A name found free is taken only while it still is, as ReplaceFileIn
    // does; one taken since, or a folder without unnamed files, goes the
    // usual way below.
    if (namedBefore == NameWas::Free) {
        const int fd = ::openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return {WriteOutcome::Written, Failure::CannotCreate(folder.PathOf(QString::fromUtf8(name)), errno)};
        if (fd >= 0) {
            int error = WriteAll(fd, content.data(), content.size());
            const bool writing = error != 0;
            if (!writing) {
                if (::linkat(AT_FDCWD, ProcFdPath(fd).path, dir, path, AT_SYMLINK_FOLLOW) != 0)
                    error = errno;
            }
            ::close(fd);
            if (error == 0)
                return {WriteOutcome::Written, std::nullopt};
            if (error != EEXIST || writing) {
                const QString shown = folder.PathOf(QString::fromUtf8(name));
                return {WriteOutcome::Written,
                        writing ? Failure::CannotWrite(shown, error) : Failure::CannotCreate(shown, error)};
            }
        }
    }
    if (HoldsExactly(dir, path, content))
        return {WriteOutcome::Unchanged, std::nullopt};
    return ReplaceFileIn(folder, QString::fromUtf8(name), content, FileReplacement::Way::Unnamed, NameWas::Unknown);
}
