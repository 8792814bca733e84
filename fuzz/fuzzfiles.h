#pragma once

// What the readers' fuzz targets share: a scratch folder of their own, and
// one input spread over the few files a reader looks at in a folder.
//
// An input is one or more files, each after a line "==> NAME <==", the way
// `head` shows several files (the bytes before the first such line are the
// first file's, named by the target). A file's bytes run up to the next such
// line, which starts a line: a file that does not end in a line end can only
// be the last. So a seed is made with
//
//     for f in NAMES; do printf '==> %s <==\n' "$f"; cat "$f"; done
//
// and reads as what it is. "==> NAME -> OTHER <==" makes NAME a symbolic
// link to OTHER instead, in the same folder: a record or a part swapped for a
// link is one of the things a reader must refuse.
//
// Records end in a SHA-256 checksum of every byte before their last line,
// which no mutation keeps: a last line "end\tSUM" has SUM replaced with the
// right checksum before the file is written, so that the fuzzer reaches past
// the check into the lines themselves.

#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>
#include <QList>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fuzz {

struct InputFile {
    QByteArray Name;
    QByteArray Bytes;
    QByteArray LinkTo; // set: a symbolic link to this name instead
};

// Only plain names in the folder: a file of the input never lands outside it.
inline bool PlainName(QByteArrayView name)
{
    return !name.isEmpty() && name.size() <= 64 && name != "." && name != ".." && !name.contains('/')
        && !name.contains('\0');
}

// The files of input; firstName names the bytes before any header line.
inline QList<InputFile> SplitInput(QByteArrayView input, const QByteArray &firstName)
{
    constexpr QByteArrayView Open = "==> ";
    constexpr QByteArrayView Close = " <==";
    constexpr QByteArrayView Arrow = " -> ";
    QList<InputFile> files;
    InputFile current{firstName, {}, {}};
    qsizetype at = 0;
    const auto headerAt = [&](qsizetype start) {
        return (start == 0 || input[start - 1] == '\n') && input.sliced(start).startsWith(Open);
    };
    bool named = !headerAt(0);
    while (at <= input.size()) {
        // The next header line from at on.
        qsizetype next = at;
        while (next < input.size() && !headerAt(next)) {
            next = input.indexOf('\n', next);
            next = next < 0 ? input.size() : next + 1;
        }
        if (named) {
            current.Bytes = input.sliced(at, next - at).toByteArray();
            files.append(current);
        }
        if (next >= input.size())
            break;
        const qsizetype lineEnd = input.indexOf('\n', next);
        const QByteArrayView header =
            input.sliced(next + Open.size(), (lineEnd < 0 ? input.size() : lineEnd) - next - Open.size());
        at = lineEnd < 0 ? input.size() : lineEnd + 1;
        named = header.endsWith(Close);
        if (!named)
            continue;
        QByteArrayView name = header.chopped(Close.size());
        current = {};
        if (const qsizetype arrow = name.indexOf(Arrow); arrow >= 0) {
            current.LinkTo = name.sliced(arrow + Arrow.size()).toByteArray();
            name = name.first(arrow);
            if (!PlainName(current.LinkTo))
                named = false;
        }
        current.Name = name.toByteArray();
        named = named && PlainName(name);
        if (lineEnd < 0 && named) {
            files.append(current);
            break;
        }
    }
    return files;
}

// A last line "end\tSUM" with SUM the SHA-256 of the bytes before it.
inline QByteArray WithChecksum(QByteArray bytes)
{
    constexpr QByteArrayView Mark = "end\tSUM";
    const qsizetype end = bytes.lastIndexOf(Mark);
    if (end < 0 || (end > 0 && bytes[end - 1] != '\n'))
        return bytes;
    const QByteArrayView rest = QByteArrayView(bytes).sliced(end + Mark.size());
    if (!rest.isEmpty() && rest != "\n")
        return bytes;
    const QByteArray sum =
        QCryptographicHash::hash(QByteArrayView(bytes).first(end), QCryptographicHash::Sha256).toHex();
    return bytes.replace(end + 4, 3, sum);
}

[[noreturn]] inline void Fail(const char *what, const char *detail = "")
{
    std::fprintf(stderr, "fuzz: %s %s\n", what, detail);
    std::abort();
}

// Writes bytes to the file name in folder (a link when asked), replacing
// whatever held the name.
inline void Put(const std::string &folder, const InputFile &file)
{
    const std::string path = folder + '/' + file.Name.constData();
    ::unlink(path.c_str());
    if (!file.LinkTo.isEmpty()) {
        if (::symlink(file.LinkTo.constData(), path.c_str()) != 0)
            Fail("cannot make the link", path.c_str());
        return;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        Fail("cannot write", path.c_str());
    const char *data = file.Bytes.constData();
    for (qsizetype left = file.Bytes.size(); left > 0;) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written <= 0)
            Fail("cannot write", path.c_str());
        data += written;
        left -= written;
    }
    ::close(fd);
}

// Removes everything in folder but its subfolders (files and links alike).
inline void Clear(const std::string &folder)
{
    DIR *listing = ::opendir(folder.c_str());
    if (!listing)
        Fail("cannot list", folder.c_str());
    while (const dirent *entry = ::readdir(listing)) {
        const std::string path = folder + '/' + entry->d_name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
            ::unlink(path.c_str());
    }
    ::closedir(listing);
}

inline void RemoveTree(const std::string &path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return;
    if (S_ISDIR(info.st_mode)) {
        if (DIR *listing = ::opendir(path.c_str())) {
            while (const dirent *entry = ::readdir(listing)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..")
                    RemoveTree(path + '/' + name);
            }
            ::closedir(listing);
        }
        ::rmdir(path.c_str());
    } else {
        ::unlink(path.c_str());
    }
}

// A scratch folder of this process, in memory where the system has a
// tmpfs at /dev/shm; removed at exit.
inline const std::string &ScratchFolder(const char *target)
{
    static const std::string folder = [target] {
        struct stat info {};
        std::string pattern = ::stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode) ? "/dev/shm" : "/tmp";
        pattern += std::string("/landing-pages-fuzz-") + target + "-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            Fail("cannot make a scratch folder", pattern.c_str());
        return pattern;
    }();
    static const bool removed = [] { return std::atexit([] { RemoveTree(folder); }) == 0; }();
    (void)removed;
    return folder;
}

inline void MakeFolder(const std::string &path)
{
    if (::mkdir(path.c_str(), 0755) != 0)
        Fail("cannot make", path.c_str());
}

} // namespace fuzz
