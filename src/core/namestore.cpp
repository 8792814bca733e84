#include "core/namestore.h"

#include <algorithm>
#include <cstring>

namespace {

// Names live in blocks of 1 MiB, found by a 32-bit reference: 12 bits of
// block number, 20 of offset, so one store may hold 4 GiB of names.
constexpr unsigned BlockShift = 20;
constexpr size_t BlockSize = size_t(1) << BlockShift;
constexpr size_t MaxBlocks = size_t(1) << (32 - BlockShift);
// Names are compared eight bytes at a time, which may read up to seven bytes
// past the last name's NUL.
constexpr size_t BlockSlack = 8;

constexpr unsigned char FoldAscii(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

constexpr bool HasZeroByte(std::uint64_t word)
{
    return ((word - 0x0101010101010101ULL) & ~word & 0x8080808080808080ULL) != 0;
}

} // namespace

namespace {

// The order of two names with ASCII letters folded (-1, 0 or 1); tie is set
// to the plain byte order where letter case alone first tells them apart.
// Runs of equal bytes (a folder's names share long beginnings) are passed
// over a word at a time.
int CompareFolded(const char *a, const char *b, int &tie)
{
    for (;;) {
        std::uint64_t wa;
        std::uint64_t wb;
        std::memcpy(&wa, a, sizeof wa);
        std::memcpy(&wb, b, sizeof wb);
        if (wa == wb) {
            if (HasZeroByte(wa))
                return 0;
            a += sizeof wa;
            b += sizeof wb;
            continue;
        }
        for (size_t i = 0; i < sizeof wa; ++i, ++a, ++b) {
            const auto x = static_cast<unsigned char>(*a);
            const auto y = static_cast<unsigned char>(*b);
            if (x == y) {
                if (x == 0)
                    return 0;
                continue;
            }
            const unsigned char fx = FoldAscii(x);
            const unsigned char fy = FoldAscii(y);
            if (fx != fy)
                return fx < fy ? -1 : 1;
            if (tie == 0)
                tie = x < y ? -1 : 1;
        }
    }
}

} // namespace

int NameStore::CompareNames(const char *a, const char *b)
{
    int tie = 0;
    const int folded = CompareFolded(a, b, tie);
    return folded != 0 ? folded : tie;
}

bool NameStore::FoldedBefore(const char *a, const char *b)
{
    int tie = 0;
    return CompareFolded(a, b, tie) < 0;
}

size_t NameStore::FirstDifference(const char *a, const char *b)
{
    size_t at = 0;
    for (;; at += 8) {
        std::uint64_t u;
        std::uint64_t v;
        std::memcpy(&u, a + at, sizeof u);
        std::memcpy(&v, b + at, sizeof v);
        if (u != v || HasZeroByte(u))
            break;
    }
    while (a[at] == b[at] && a[at] != '\0')
        ++at;
    return at;
}

bool NameStore::Add(QByteArrayView name, qint64 modified)
{
    const size_t length = static_cast<size_t>(name.size());
    const size_t need = (times ? sizeof modified : 0) + length + 1;
    if (need > BlockSize)
        return false;
    if (blocks.empty() || used + need > BlockSize) {
        if (blocks.size() == MaxBlocks)
            return false;
        EndBlock();
        blocks.emplace_back(new char[BlockSize + BlockSlack]);
        used = 0;
    }
    char *block = blocks.back().get();
    if (times) {
        std::memcpy(block + used, &modified, sizeof modified);
        used += sizeof modified;
    }
    refs.push_back(static_cast<std::uint32_t>((blocks.size() - 1) << BlockShift | used));
    std::memcpy(block + used, name.data(), length);
    // The NUL, and the slack a word-wide comparison reads past it defined.
    std::memset(block + used + length, 0, 1 + BlockSlack);
    used += length + 1;
    return true;
}

// What follows the last name is compared too; make it defined.
void NameStore::EndBlock()
{
    if (!blocks.empty())
        std::memset(blocks.back().get() + used, 0, BlockSlack);
}

const char *NameStore::At(std::uint32_t ref) const
{
    return blocks[ref >> BlockShift].get() + (ref & (BlockSize - 1));
}

void NameStore::Sort()
{
    EndBlock();
    if (refs.size() < 2)
        return;
    // Looking a name up for each comparison misses the cache once the names
    // outgrow it, so the sort compares 8-byte keys held beside each reference:
    // the folded bytes that follow what all names share, in order as a
    // number. Only names with equal keys are looked up.
    size_t shared = std::strlen(At(refs[0]));
    const char *first = At(refs[0]);
    for (const std::uint32_t ref : refs) {
        const char *name = At(ref);
        size_t same = 0;
        while (same < shared
               && FoldAscii(static_cast<unsigned char>(name[same]))
                   == FoldAscii(static_cast<unsigned char>(first[same])))
            ++same;
        shared = same;
    }
    struct Keyed {
        std::uint64_t key;
        std::uint32_t ref;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(refs.size());
    for (const std::uint32_t ref : refs) {
        const char *name = At(ref) + shared;
        std::uint64_t key = 0;
        bool ended = false;
        for (int i = 0; i < 8; ++i) {
            ended = ended || name[i] == '\0';
            key = key << 8 | (ended ? 0 : FoldAscii(static_cast<unsigned char>(name[i])));
        }
        keyed.push_back({key, ref});
    }
    std::sort(keyed.begin(), keyed.end(), [this](const Keyed &a, const Keyed &b) {
        return a.key != b.key ? a.key < b.key : CompareNames(At(a.ref), At(b.ref)) < 0;
    });
    for (size_t i = 0; i < refs.size(); ++i)
        refs[i] = keyed[i].ref;
}

bool NameStore::Contains(QByteArrayView name) const
{
    if (refs.empty() || name.contains('\0'))
        return false;
    QByteArray probe(name.size() + 1 + BlockSlack, '\0');
    std::memcpy(probe.data(), name.data(), size_t(name.size()));
    const auto found =
        std::lower_bound(refs.cbegin(), refs.cend(), probe.constData(),
                         [this](std::uint32_t ref, const char *wanted) { return CompareNames(At(ref), wanted) < 0; });
    return found != refs.cend() && CompareNames(At(*found), probe.constData()) == 0;
}

QByteArrayView NameStore::Name(qsizetype i) const
{
    // Names are read in order, and each lies somewhere else: ask for one a
    // few ahead, so that the waits for memory overlap.
    if (size_t(i) + 8 < refs.size())
        __builtin_prefetch(At(refs[size_t(i) + 8]));
    const char *name = At(refs[size_t(i)]);
    return QByteArrayView(name, qsizetype(std::strlen(name)));
}

qint64 NameStore::Modified(qsizetype i) const
{
    if (!times)
        return 0;
    qint64 modified;
    std::memcpy(&modified, At(refs[size_t(i)]) - sizeof modified, sizeof modified);
    return modified;
}
