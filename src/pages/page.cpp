#include "pages/page.h"

#include "core/escaping.h"
#include "core/replacefile.h"
#include "core/translation.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QString Shown(QByteArrayView text)
{
    return QString::fromUtf8(text);
}

// "places.csv:5 with town-road.csv:7", or empty.
QString Joined(const QList<SourceLine> &sources)
{
    QStringList parts;
    for (const SourceLine &source : sources)
        parts << source.Text();
    return parts.join(QCoreApplication::translate("Pages", " with "));
}

QList<SourceLine> SourcesOf(const Page &page)
{
    QList<SourceLine> sources;
    for (const SourceLine &source : page.Sources) {
        if (!source.File.isEmpty())
            sources << source;
    }
    return sources;
}

QString Problem(const Page &page, const QString &problem)
{
    const QList<SourceLine> sources = SourcesOf(page);
    return sources.isEmpty() ? problem : Joined(sources) + u": "_s + problem;
}

// The sources of one page that the other page does not share.
QList<SourceLine> Unshared(const QList<SourceLine> &mine, const QList<SourceLine> &theirs)
{
    QList<SourceLine> unshared;
    for (const SourceLine &source : mine) {
        const bool shared = std::any_of(theirs.cbegin(), theirs.cend(), [&](const SourceLine &other) {
            return other.File == source.File && other.Line == source.Line;
        });
        if (!shared)
            unshared << source;
    }
    return unshared;
}

QString Duplicate(const Page &first, const Page &second)
{
    const QList<SourceLine> firstSources = SourcesOf(first);
    const QList<SourceLine> secondSources = SourcesOf(second);
    const QList<SourceLine> a = Unshared(firstSources, secondSources);
    const QList<SourceLine> b = Unshared(secondSources, firstSources);
    const QList<SourceLine> common = Unshared(firstSources, a);
    QString message = a.isEmpty() && b.isEmpty()
        ? QCoreApplication::translate("Pages", "two pages")
        : QCoreApplication::translate("Pages", "%1 and %2")
              .arg(Joined(a.isEmpty() ? firstSources : a), Joined(b.isEmpty() ? secondSources : b));
    if (!common.isEmpty() && !a.isEmpty())
        message += QCoreApplication::translate("Pages", " (both with %1)").arg(Joined(common));
    return message
        + QCoreApplication::translate("Pages",
                                      " give the same file name, letter case aside: %1 and %2; on a disk that ignores"
                                      " letter case the second page would overwrite the first")
              .arg(Quoted(Shown(first.BaseName + ".php")), Quoted(Shown(second.BaseName + ".php")));
}

} // namespace

QString SourceLine::Text() const
{
    return u"%1:%2"_s.arg(Escaped(File)).arg(Line);
}

PageTextNames PageTextNames::Data()
{
    return {u"title"_s, u"sql_key"_s, QCoreApplication::translate("Pages", "file name")};
}

bool HoldsControlCharacter(QByteArrayView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // U+0080-U+009F are C2 80 to C2 9F in UTF-8.
        if (c < 0x20 || c == 0x7F
            || (c == 0xC2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80))
            return true;
    }
    return false;
}

MaybeFailure CheckNamePiece(QByteArrayView piece)
{
    // Control characters would split the lists of names that the program
    // prints and the sitemap.
    if (HoldsControlCharacter(piece) || piece.contains('/'))
        return Failure::Usage(QCoreApplication::translate(
            "Pages", "must not contain a \"/\" or control characters: it is part of a file name"));
    return std::nullopt;
}

MaybeFailure CheckBaseName(QByteArrayView name, qsizetype nameMax)
{
    const std::string_view plain(name.data(), static_cast<size_t>(name.size()));
    if (plain.empty() || plain == "." || plain == ".." || CheckNamePiece(name))
        return Failure::Usage(QCoreApplication::translate(
            "Pages",
            "must be a plain file name: not empty, not \".\" or \"..\", with no \"/\" and no control"
            " characters"));
    const qsizetype length = name.size() + 4; // ".php"
    if (length > nameMax)
        return Failure::Usage(
            QCoreApplication::translate(
                "Pages",
                "is too long for the folder: with \".php\" it is %1 byte(s), and the folder takes names of at"
                " most %2",
                nullptr, int(length))
                .arg(LocaleNumber(length), LocaleNumber(nameMax)));
    return std::nullopt;
}

MaybeFailure CheckPages(std::shared_ptr<const PageSource> source, const QString &folder, CheckedPages &checked,
                        const PageTextNames &names, const PageTemplate &pageTemplate)
{
    const qsizetype nameMax = FileNameMax(folder);
    const qsizetype count = source->Count();
    NameStore fileNames;
    // Names with letters beyond ASCII are compared case-folded, so that the
    // comparison covers those letters too; the rest fold as they compare.
    // They are kept in a store of their own, which the fast comparison of
    // whole words needs (NameStore::FoldedBefore).
    QHash<qsizetype, std::uint32_t> folded;
    NameStore foldedNames;
    QByteArray fileName;
    // The first page at fault is told: one whose texts are wrong, or the
    // later of two of one name, whichever comes first. The names are known
    // only once every page has been made.
    MaybeFailure textFailure;
    for (qsizetype i = 0; i < count && !textFailure; ++i) {
        const Page page = source->At(i);
        const auto fail = [&](const QString &what, QByteArrayView text, const QString &problem) {
            return Failure::Plain(Problem(page, u"%1 %2 %3"_s.arg(what, Quoted(Shown(text)), problem)));
        };
        if (const MaybeFailure problem = pageTemplate.CheckValue(PageTemplate::Title, page.Title))
            textFailure = fail(names.Title, page.Title, problem->CommandLine);
        else if (const MaybeFailure problem = pageTemplate.CheckValue(PageTemplate::SqlKey, page.SqlKey))
            textFailure = fail(names.SqlKey, page.SqlKey, problem->CommandLine);
        else if (const MaybeFailure problem = CheckBaseName(page.BaseName, nameMax))
            textFailure = fail(names.BaseName, page.BaseName, problem->CommandLine);
        if (textFailure)
            break;
        fileName.resize(0);
        fileName.append(page.BaseName).append(".php");
        if (!fileNames.Add(fileName))
            return Failure::Plain(QCoreApplication::translate("Pages", "too many pages in one run"));
        const QByteArrayView key = page.BaseName;
        if (std::any_of(key.begin(), key.end(), [](char c) { return static_cast<unsigned char>(c) >= 128; })) {
            if (!foldedNames.Add(Shown(key).toCaseFolded().toUtf8() + ".php"))
                return Failure::Plain(QCoreApplication::translate("Pages", "too many pages in one run"));
            folded.insert(i, std::uint32_t(foldedNames.size() - 1));
        }
    }

    // Two pages of one file name, letter case aside: sorted by the folded
    // name, the pages of one name stand together, earliest first.
    // Keys are NUL-terminated: a sort compares many, and needs no lengths.
    const auto keyOf = [&](qsizetype i) {
        if (!folded.isEmpty()) {
            const auto found = folded.constFind(i);
            if (found != folded.cend())
                return foldedNames.Data(*found);
        }
        return fileNames.Data(i);
    };
    const auto foldedLess = [](const char *a, const char *b) { return NameStore::FoldedBefore(a, b); };
    std::vector<std::uint32_t> order(static_cast<size_t>(fileNames.size()));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<std::uint32_t>(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return foldedLess(keyOf(a), keyOf(b)); });
    // The pair told is the one whose later page comes first in writing order.
    std::optional<std::pair<qsizetype, qsizetype>> clash;
    size_t group = 0; // where the run of equal names that order[i] is in starts
    for (size_t i = 1; i < order.size(); ++i) {
        if (foldedLess(keyOf(order[i - 1]), keyOf(order[i]))) {
            group = i;
            continue;
        }
        if (i == group + 1 && (!clash || order[i] < clash->second))
            clash = {order[group], order[i]};
    }
    if (clash)
        return Failure::Plain(Duplicate(source->At(clash->first), source->At(clash->second)));
    if (textFailure)
        return textFailure;
    checked.source = std::move(source);
    checked.names = std::move(fileNames);
    return std::nullopt;
}

MaybeFailure CheckPages(QList<Page> pages, const QString &folder, CheckedPages &checked, const PageTextNames &names,
                        const PageTemplate &pageTemplate)
{
    return CheckPages(std::make_shared<const PageList>(std::move(pages)), folder, checked, names, pageTemplate);
}
