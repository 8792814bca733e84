#include "record/pagerecord.h"
#include "record/pagerecord_p.h"

#include "core/regularfile.h"
#include "core/replacefile.h"
#include "core/sha.h"
#include "core/translation.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace RecordFiles;

namespace {

QByteArray Checksum(QByteArrayView bytes)
{
    return ShaHash::Of(ShaHash::Sha256, bytes).toHex();
}

// Bytes 32 to 126 only: a name that reads the same as bytes and as text.
bool IsPrintableAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// IsPageFileName for a name of printable ASCII, which has no control
// character and whose letter case is ASCII's: no QString needed.
bool IsAsciiPageFileName(QByteArrayView name)
{
    return name != "." && name != ".." && !name.contains('/') && name.size() >= 4
        && name.last(4).compare(".php", Qt::CaseInsensitive) == 0;
}

QString Decoded(QByteArrayView field)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(field.toByteArray()));
}

constexpr int HexValue(char c)
{
    return c <= '9' ? c - '0' : c - 'a' + 10;
}

// Reads the page lines of text, handing line each well-formed one's batch
// and name fields (still encoded) and digest, and tells how the text is
// damaged. Both forms of the record read it here. A record that is not whole
// still hands over every line that is: a line is whole when it ends in a
// line break and holds a batch, a name and 40 lower-case hex digits (as
// written), so a torn or garbled line is skipped and its neighbours kept. A
// text without this version's first line is not read at all: its lines may
// mean something else. badLine: the first line that is not a record line,
// counted from 1 with the first line. line returning false stops the reading.
template <typename Line> RecordDamage ReadLines(QByteArrayView text, Line &&line, qsizetype &badLine)
{
    badLine = 0;
    if (!text.startsWith(Header))
        return text.startsWith(QByteArrayView("landing-pages record ")) ? RecordDamage::OtherVersion
                                                                        : RecordDamage::NotRecord;
    // Whole: the last line is the end line, with the checksum of all before it.
    const qsizetype end = text.lastIndexOf(QByteArrayView("\nend\t")) + 1;
    const bool ended = end > 0 && text.endsWith('\n') && text.indexOf('\n', end) == text.size() - 1;
    const bool summed = ended && text.sliced(end + EndTag.size()).chopped(1) == Checksum(text.first(end));

    qsizetype at = Header.size();
    qsizetype number = 1;
    while (at < text.size()) {
        const qsizetype lineEnd = text.indexOf('\n', at);
        if (lineEnd < 0)
            break; // torn: the record was cut short
        const QByteArrayView fields = text.sliced(at, lineEnd - at);
        const qsizetype lineStart = at;
        at = lineEnd + 1;
        ++number;
        if (lineStart == end)
            continue;
        const qsizetype tab = fields.indexOf('\t');
        const qsizetype secondTab = tab < 0 ? -1 : fields.indexOf('\t', tab + 1);
        const QByteArrayView hex = secondTab < 0 ? QByteArrayView() : fields.sliced(secondTab + 1);
        if (tab <= 0 || secondTab <= tab + 1 || hex.size() != 2 * MadePages::DigestSize
            || !std::all_of(hex.cbegin(), hex.cend(),
                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); })) {
            if (badLine == 0)
                badLine = number;
            continue;
        }
        char digest[MadePages::DigestSize];
        for (qsizetype i = 0; i < MadePages::DigestSize; ++i)
            digest[i] = char(HexValue(hex[2 * i]) << 4 | HexValue(hex[2 * i + 1]));
        if (!line(fields.first(tab), fields.sliced(tab + 1, secondTab - tab - 1),
                  QByteArrayView(digest, sizeof digest)))
            return RecordDamage::NotRecord;
    }
    if (badLine > 0)
        return RecordDamage::BadLine;
    if (end <= 0 || !text.endsWith('\n'))
        return RecordDamage::CutShort;
    return summed ? RecordDamage::None : RecordDamage::Checksum;
}

// Reads a whole regular file of this name in folder, not through a link;
// nullopt for anything else.
std::optional<QByteArray> ReadRegular(const FolderHandle &folder, const QString &name)
{
    FileContent content = ReadRegularFile(folder, name, RecordLimit, Links::Refuse);
    if (!content.Problem.isEmpty())
        return std::nullopt;
    return std::move(content.Bytes);
}

} // namespace

MadePages::MadePages(std::initializer_list<MadePage> pages)
    : MadePages(QList<MadePage>(pages))
{}

MadePages::MadePages(const QList<MadePage> &pages)
{
    for (const MadePage &page : pages) {
        if (!Add(page.FileName.toUtf8(), page.Digest))
            break;
    }
}

void MadePages::Reserve(qsizetype count)
{
    digests.reserve(count * DigestSize);
    if (borrowed)
        indexes.reserve(size_t(count));
}

void MadePages::AddDigest(QByteArrayView digest)
{
    if (digest.size() == DigestSize)
        digests.append(digest);
    else
        digests.append(DigestSize, '\0');
}

bool MadePages::Add(QByteArrayView fileName, QByteArrayView digest)
{
    Q_ASSERT(!borrowed);
    if (!names.Add(fileName))
        return false;
    AddDigest(digest);
    return true;
}

bool MadePages::AddPage(qsizetype index, QByteArrayView digest)
{
    Q_ASSERT(borrowed && index >= 0 && index < borrowed->size());
    indexes.push_back(std::uint32_t(index));
    AddDigest(digest);
    return true;
}

namespace {

// The order of two names by the first bytes in which they differ (see
// RecordOrder): U+10000 and above come before U+E000-U+FFFF.
int FirstDifferenceOrder(unsigned cx, unsigned cy)
{
    const auto beyondBmp = [](unsigned c) { return c >= 0xF0; };
    const auto highBmp = [](unsigned c) { return c == 0xEE || c == 0xEF; };
    if (beyondBmp(cx) && highBmp(cy))
        return -1;
    if (highBmp(cx) && beyondBmp(cy))
        return 1;
    return cx < cy ? -1 : 1;
}

// RecordOrder of two names as a NameStore holds them, with no look for
// their lengths.
int StoredRecordOrder(const char *a, const char *b)
{
    const size_t at = NameStore::FirstDifference(a, b);
    const auto cx = static_cast<unsigned char>(a[at]);
    const auto cy = static_cast<unsigned char>(b[at]);
    return cx == cy ? 0 : FirstDifferenceOrder(cx, cy);
}

} // namespace

std::vector<std::uint32_t> MadePages::ByName() const
{
    std::vector<std::uint32_t> order(static_cast<size_t>(size()));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<std::uint32_t>(i);
    std::sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) {
        return StoredRecordOrder(FileNameData(a), FileNameData(b)) < 0;
    });
    return order;
}

// Byte order is code point order; UTF-16 differs from it only in putting
// U+10000 and above (surrogates, 0xD800-0xDBFF) before U+E000-U+FFFF. In
// UTF-8 those start with bytes 0xF0-0xF4 and 0xEE-0xEF, and two valid names
// first differ at such a lead byte or within one character's bytes.
int RecordOrder(QByteArrayView a, QByteArrayView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    const auto *x = reinterpret_cast<const unsigned char *>(a.data());
    const auto *y = reinterpret_cast<const unsigned char *>(b.data());
    // A batch's names share long beginnings: compared eight bytes at a time.
    qsizetype at = 0;
    for (; at + 8 <= common; at += 8) {
        std::uint64_t u = 0;
        std::uint64_t v = 0;
        std::memcpy(&u, x + at, 8);
        std::memcpy(&v, y + at, 8);
        if (u != v)
            break;
    }
    at = std::mismatch(x + at, x + common, y + at).first - x;
    if (at == common)
        return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
    return FirstDifferenceOrder(x[at], y[at]);
}

QByteArrayView RecordedBatch::Name(qsizetype i) const
{
    return record->names.Name(record->At(begin + i));
}

QByteArrayView RecordedBatch::Digest(qsizetype i) const
{
    return QByteArrayView(record->digests)
        .sliced(qsizetype(record->At(begin + i)) * MadePages::DigestSize, MadePages::DigestSize);
}

qsizetype RecordedBatch::IndexOf(QByteArrayView name) const
{
    if (isEmpty())
        return -1;
    const qsizetype found = record->Find(begin, end, name);
    return found < 0 ? -1 : found - begin;
}

QByteArrayView RecordedBatch::DigestOf(QByteArrayView name) const
{
    const qsizetype i = IndexOf(name);
    return i < 0 ? QByteArrayView() : Digest(i);
}

qsizetype CompactRecord::Find(qsizetype begin, qsizetype end, QByteArrayView name) const
{
    const auto first = order.cbegin() + begin;
    const auto last = order.cbegin() + end;
    const auto found = std::lower_bound(first, last, name, [this](std::uint32_t i, QByteArrayView wanted) {
        return RecordOrder(names.Name(i), wanted) < 0;
    });
    return found != last && names.Name(*found) == name ? found - order.cbegin() : -1;
}

RecordedBatch CompactRecord::Batch(qsizetype i) const
{
    return RecordedBatch(this, starts[size_t(i)], starts[size_t(i) + 1]);
}

RecordedBatch CompactRecord::Batch(const QString &name) const
{
    const auto found = std::lower_bound(batches.cbegin(), batches.cend(), name);
    return found != batches.cend() && *found == name ? Batch(found - batches.cbegin()) : RecordedBatch();
}

qsizetype CompactRecord::Holders(QByteArrayView name) const
{
    // A batch names a page once, so each batch holding it adds one entry.
    const std::vector<std::uint32_t> &index = byName.empty() ? order : byName;
    const auto before = [this](std::uint32_t i, QByteArrayView w) { return RecordOrder(names.Name(i), w) < 0; };
    const auto after = [this](QByteArrayView w, std::uint32_t i) { return RecordOrder(w, names.Name(i)) < 0; };
    const auto first = std::lower_bound(index.cbegin(), index.cend(), name, before);
    return std::upper_bound(first, index.cend(), name, after) - first;
}

std::optional<CompactRecord> CompactRecord::Parse(QByteArrayView text)
{
    CompactRecord record = Read(text);
    if (text.isEmpty() || record.damage != RecordDamage::None)
        return std::nullopt;
    return record;
}

CompactRecord CompactRecord::Read(QByteArrayView text)
{
    CompactRecord record;
    if (text.isEmpty())
        return record;
    // Batches in the order first met, and each page's batch, until sorted.
    QHash<QString, std::uint32_t> batchNumbers;
    std::vector<std::uint32_t> batchOf;
    QByteArrayView lastBatchField; // a view into text, as is every field
    std::uint32_t lastBatchNumber = 0;
    record.damage = ReadLines(
        text,
        [&](QByteArrayView batchField, QByteArrayView nameField, QByteArrayView digest) {
            // Most names need no decoding, nor a copy, nor a QString: a name
            // of printable ASCII is checked as its bytes.
            QByteArray decoded;
            QByteArrayView bytes = nameField;
            if (nameField.contains('%')) {
                decoded = QByteArray::fromPercentEncoding(nameField.toByteArray());
                bytes = decoded;
            }
            if (!IsPrintableAscii(bytes)) {
                const QString name = QString::fromUtf8(bytes);
                if (!IsPageFileName(name)) {
                    record.dropped << name;
                    return true;
                }
                // The name as its text spells it: bytes that are not UTF-8
                // read as replacement characters, as in the name the prune
                // and the messages use.
                if (!bytes.isValidUtf8()) {
                    decoded = name.toUtf8();
                    bytes = decoded;
                }
            } else if (!IsAsciiPageFileName(bytes)) {
                record.dropped << QString::fromLatin1(bytes);
                return true;
            }
            // A record's lines come batch by batch: the last batch's number
            // mostly serves.
            if (batchField != lastBatchField || batchOf.empty()) {
                const QString batch = Decoded(batchField);
                const auto number = batchNumbers.constFind(batch);
                lastBatchNumber = number != batchNumbers.cend()
                    ? *number
                    : *batchNumbers.insert(batch, std::uint32_t(batchNumbers.size()));
                lastBatchField = batchField;
            }
            batchOf.push_back(lastBatchNumber);
            record.digests.append(digest);
            return record.names.Add(bytes);
        },
        record.damagedLine);
    if (record.damage == RecordDamage::OtherVersion || record.damage == RecordDamage::NotRecord) {
        CompactRecord unread; // its lines may mean something else
        unread.damage = record.damage;
        return unread;
    }

    record.batches = batchNumbers.keys();
    std::sort(record.batches.begin(), record.batches.end());
    std::vector<std::uint32_t> rank(size_t(record.batches.size()));
    for (qsizetype i = 0; i < record.batches.size(); ++i)
        rank[batchNumbers.value(record.batches[i])] = std::uint32_t(i);
    for (std::uint32_t &number : batchOf)
        number = rank[number];

    const auto byBatchAndName = [&](std::uint32_t a, std::uint32_t b) {
        if (batchOf[a] != batchOf[b])
            return batchOf[a] < batchOf[b];
        return RecordOrder(record.names.Name(a), record.names.Name(b)) < 0;
    };
    record.order.resize(size_t(record.names.size()));
    for (size_t i = 0; i < record.order.size(); ++i)
        record.order[i] = std::uint32_t(i);
    // Stable, so of lines that name one page twice the last is kept: a
    // journal's lines follow the record's (WithJournal).
    std::stable_sort(record.order.begin(), record.order.end(), byBatchAndName);
    const auto same = [&](std::uint32_t a, std::uint32_t b) { return !byBatchAndName(a, b); };
    auto kept = record.order.begin();
    for (auto at = record.order.begin(); at != record.order.end(); ++at) {
        if (std::next(at) == record.order.end() || !same(*at, *std::next(at)))
            *kept++ = *at;
    }
    record.order.erase(kept, record.order.end());
    record.order.shrink_to_fit();

    record.starts.reserve(size_t(record.batches.size()) + 1);
    for (size_t position = 0; position < record.order.size(); ++position) {
        if (position == 0 || batchOf[record.order[position]] != batchOf[record.order[position - 1]])
            record.starts.push_back(qsizetype(position));
    }
    record.starts.push_back(qsizetype(record.order.size()));

    // One batch's order is already by name.
    if (record.batches.size() > 1)
        record.byName = record.order;
    std::sort(record.byName.begin(), record.byName.end(), [&](std::uint32_t a, std::uint32_t b) {
        return RecordOrder(record.names.Name(a), record.names.Name(b)) < 0;
    });
    record.dropped.sort();
    record.dropped.removeDuplicates();
    return record;
}

CompactRecord CompactRecord::Load(const FolderHandle &folder)
{
    const std::optional<QByteArray> text = ReadRegular(folder, QString::fromLatin1(PageRecordFileName));
    return text ? Read(*text) : CompactRecord();
}

QString CompactRecord::DamageReason() const
{
    switch (damage) {
    case RecordDamage::None:
        return {};
    case RecordDamage::CutShort:
        return QCoreApplication::translate("Files", "it is cut short");
    case RecordDamage::BadLine:
        return QCoreApplication::translate("Files", "line %1 is not a record line").arg(LocaleNumber(damagedLine));
    case RecordDamage::Checksum:
        return QCoreApplication::translate("Files", "its checksum does not match its lines");
    case RecordDamage::OtherVersion:
        return QCoreApplication::translate("Files", "it is a record of another version of this program");
    case RecordDamage::NotRecord:
        break;
    }
    return QCoreApplication::translate("Files", "it is not a record of this program");
}

bool IsPageFileName(const QString &name)
{
    if (name == u"."_s || name == u".."_s || name.contains(u'/') || !name.endsWith(u".php"_s, Qt::CaseInsensitive))
        return false;
    return std::none_of(name.cbegin(), name.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

MaybeFailure CheckPageRecord(const FolderHandle &folder)
{
    const QString name = QString::fromLatin1(PageRecordFileName);
    const RegularFile record(folder, name, Links::Refuse);
    if (record.IsOpen() || record.Missing())
        return std::nullopt;
    return CannotReadRecord(folder.PathOf(name), record.Reason());
}
