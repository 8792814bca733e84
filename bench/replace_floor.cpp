// The file system's floor for rewriting a batch of pages: replaces every file
// of DST that SRC also holds with SRC's bytes, each through a temporary file in
// DST and rename(), with no sync. No Qt, no checks beyond the system calls, so
// the time it takes is what the disk and kernel ask for this work.
//
// The source files are read into memory before any write, inside the timed
// run: reading 1,408 small files from the page cache is a small share of the
// cost, and it keeps the floor honest (nothing is embedded at build time, the
// same binary serves any set of pages).
//
// With --compare it is the floor for a rerun that finds nothing to change:
// it only reads each file of DST that SRC also holds and compares it with
// SRC's bytes (size first, then the bytes), writing nothing; it exits 1 when
// a file differs.
//
// Usage: replace_floor [--compare] SRC DST

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Page {
    std::string name;
    std::string bytes;
};

int Fail(const char *what, const std::string &path)
{
    std::fprintf(stderr, "replace_floor: %s %s: %s\n", what, path.c_str(), std::strerror(errno));
    return 1;
}

bool ReadFile(const std::string &path, std::string &bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return false;
    }
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    bytes.resize(done);
    ::close(fd);
    return true;
}

bool WriteAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    const bool compareOnly = argc == 4 && std::strcmp(argv[1], "--compare") == 0;
    if (argc != 3 && !compareOnly) {
        std::fputs("Usage: replace_floor [--compare] SRC DST\n", stderr);
        return 2;
    }
    const std::string source = argv[argc - 2];
    const std::string target = argv[argc - 1];

    std::vector<Page> pages;
    DIR *dir = ::opendir(source.c_str());
    if (!dir)
        return Fail("cannot open", source);
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        Page page{entry->d_name, {}};
        if (!ReadFile(source + '/' + page.name, page.bytes))
            return Fail("cannot read", source + '/' + page.name);
        pages.push_back(std::move(page));
    }
    ::closedir(dir);

    if (compareOnly) {
        size_t differ = 0;
        std::string old;
        for (const Page &page : pages) {
            const std::string final = target + '/' + page.name;
            const int fd = ::open(final.c_str(), O_RDONLY | O_CLOEXEC);
            struct stat st {};
            if (fd >= 0 && ::fstat(fd, &st) == 0 && static_cast<size_t>(st.st_size) == page.bytes.size()) {
                old.resize(page.bytes.size());
                const ssize_t n = ::read(fd, old.data(), old.size());
                if (n != static_cast<ssize_t>(old.size()) || std::memcmp(old.data(), page.bytes.data(), old.size()) != 0)
                    ++differ;
            } else {
                ++differ;
            }
            if (fd >= 0)
                ::close(fd);
        }
        std::printf("%zu\n", pages.size());
        return differ == 0 ? 0 : 1;
    }

    for (const Page &page : pages) {
        const std::string temporary = target + "/." + page.name + ".tmp";
        const std::string final = target + '/' + page.name;
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0)
            return Fail("cannot create", temporary);
        if (!WriteAll(fd, page.bytes.data(), page.bytes.size()) || ::close(fd) != 0)
            return Fail("cannot write", temporary);
        if (::rename(temporary.c_str(), final.c_str()) != 0)
            return Fail("cannot rename", temporary);
    }
    std::printf("%zu\n", pages.size());
    return 0;
}
