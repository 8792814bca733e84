#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// File names kept compactly: a folder or a batch can hold a million pages, so
// each name is one NUL-terminated run of bytes in large shared blocks, found
// through a 4-byte reference, with no allocation per name. The sitemap's
// scan keeps a folder's pages here, and a batch its page names and the names
// already in its folder.
class NameStore
{
public:
    // times: each name carries a modification time (Modified).
    explicit NameStore(bool times = false)
        : times(times)
    {}

    qsizetype size() const { return static_cast<qsizetype>(refs.size()); }
    bool empty() const { return refs.empty(); }
    // The name, bytes as added.
    QByteArrayView Name(qsizetype i) const;
    // The same, NUL-terminated: comparisons of many names need no lengths.
    const char *Data(qsizetype i) const { return At(refs[size_t(i)]); }
    // The modification time added with the name (seconds since 1970, UTC)
    // when the store keeps times; else 0.
    qint64 Modified(qsizetype i) const;

    // Adds a name (without a NUL byte); false when the store is full (4 GiB).
    [[nodiscard]] bool Add(QByteArrayView name, qint64 modified = 0);
    // Puts the names in name order: ASCII letters folded to lower case, ties
    // broken by plain byte order ("A.php" before "a.php"), so that two runs
    // over the same files agree whatever order the file system hands them
    // out in.
    void Sort();
    // After Sort: whether name, bytes exactly, is one of the names.
    bool Contains(QByteArrayView name) const;

    // Name order (as Sort) of two NUL-terminated names, each with at least
    // seven readable bytes after its NUL: -1, 0 or 1.
    static int CompareNames(const char *a, const char *b);
    // Whether a comes before b with ASCII letters folded to lower case and
    // no tie broken (equal names so folded are neither): the order that
    // finds two names a disk ignoring letter case takes for one. The same
    // names as CompareNames.
    static bool FoldedBefore(const char *a, const char *b);
    // Where two names as Data gives them first differ, byte for byte, or
    // where both end: the runs of equal bytes a batch's names begin with are
    // passed over a word at a time.
    static size_t FirstDifference(const char *a, const char *b);

private:
    void EndBlock();
    const char *At(std::uint32_t ref) const;

    std::vector<std::unique_ptr<char[]>> blocks;
    size_t used = 0; // bytes taken in the last block
    std::vector<std::uint32_t> refs; // block number << 20 | offset of the name
    bool times = false; // each name is preceded by its 8-byte time
};
