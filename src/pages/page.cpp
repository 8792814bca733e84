#include "pages/page.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <climits>
#include <string_view>

#include <unistd.h>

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
    return parts.join(u" with "_s);
}

QString Problem(const Page &page, const QString &problem)
{
    return page.Sources.isEmpty() ? problem : Joined(page.Sources) + u": "_s + problem;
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
    QList<SourceLine> a = Unshared(first.Sources, second.Sources);
    QList<SourceLine> b = Unshared(second.Sources, first.Sources);
    const QList<SourceLine> common = Unshared(first.Sources, a);
    QString message = a.isEmpty() && b.isEmpty()
        ? u"two pages"_s
        : u"%1 and %2"_s.arg(Joined(a.isEmpty() ? first.Sources : a), Joined(b.isEmpty() ? second.Sources : b));
    if (!common.isEmpty() && !a.isEmpty())
        message += u" (both with %1)"_s.arg(Joined(common));
    return message
        + u" give the same file name, letter case aside: \"%1.php\" and \"%2.php\"; on a disk that ignores"
          " letter case the second page would overwrite the first"_s.arg(Shown(first.BaseName),
                                                                        Shown(second.BaseName));
}

} // namespace

QString SourceLine::Text() const
{
    return u"%1:%2"_s.arg(File).arg(Line);
}

PageTextNames PageTextNames::Data()
{
    return {u"title"_s, u"sql_key"_s, u"file name"_s};
}

QString CheckPhpText(QByteArrayView text)
{
    for (const char c : text) {
        if (c == '"' || c == '\\' || c == '$' || c == '\n' || c == '\r')
            return u"must not contain a double quote, backslash, dollar sign or line break"_s;
    }
    return {};
}

QString CheckNamePiece(QByteArrayView piece)
{
    // Control characters would split the lists of names that the program
    // prints and the sitemap.
    const bool control = std::any_of(piece.begin(), piece.end(), [](char c) {
        return static_cast<unsigned char>(c) < 32 || c == 127;
    });
    if (control || piece.contains('/'))
        return u"must not contain a \"/\" or control characters: it is part of a file name"_s;
    return {};
}

QString CheckBaseName(QByteArrayView name, qsizetype nameMax)
{
    const std::string_view plain(name.data(), static_cast<size_t>(name.size()));
    if (plain.empty() || plain == "." || plain == ".." || !CheckNamePiece(name).isEmpty())
        return u"must be a plain file name: not empty, not \".\" or \"..\", with no \"/\" and no control"
               " characters"_s;
    const qsizetype length = name.size() + 4; // ".php"
    if (length > nameMax)
        return u"is too long for the folder: with \".php\" it is %1 bytes, and the folder takes names of at"
               " most %2"_s.arg(length).arg(nameMax);
    return {};
}

qsizetype FileNameMax(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder.isEmpty() ? u"."_s : folder);
    const long max = ::pathconf(path.constData(), _PC_NAME_MAX);
    // A folder that does not exist yet fails later with its own message.
    return max > 0 ? static_cast<qsizetype>(max) : NAME_MAX;
}

MaybeFailure CheckPages(QList<Page> pages, const QString &folder, CheckedPages &checked, const PageTextNames &names)
{
    const qsizetype nameMax = FileNameMax(folder);
    QHash<QString, qsizetype> folded;
    folded.reserve(pages.size());
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const Page &page = pages[i];
        const auto fail = [&](const QString &what, QByteArrayView text, const QString &problem) {
            return Failure::Plain(Problem(page, u"%1 \"%2\" %3"_s.arg(what, Shown(text), problem)));
        };
        if (QString problem = CheckPhpText(page.Title); !problem.isEmpty())
            return fail(names.Title, page.Title, problem);
        if (QString problem = CheckPhpText(page.SqlKey); !problem.isEmpty())
            return fail(names.SqlKey, page.SqlKey, problem);
        if (QString problem = CheckBaseName(page.BaseName, nameMax); !problem.isEmpty())
            return fail(names.BaseName, page.BaseName, problem);
        const QString key = Shown(page.BaseName).toCaseFolded();
        if (const auto at = folded.constFind(key); at != folded.cend())
            return Failure::Plain(Duplicate(pages[*at], page));
        folded.insert(key, i);
    }
    checked.pages = std::move(pages);
    return std::nullopt;
}
