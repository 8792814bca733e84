#include "pages/pagewriter.h"

#include "core/replacefile.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QByteArray Bytes(std::string_view text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QByteArrayList PageLines(QByteArrayView creditSiteUrl, std::string_view title, std::string_view sqlKey)
{
    static const PageTemplate site;
    return site.Lines(creditSiteUrl, QByteArrayView(title.data(), static_cast<qsizetype>(title.size())),
                      QByteArrayView(sqlKey.data(), static_cast<qsizetype>(sqlKey.size())));
}

QByteArrayView DryRunWord(PageOutcome outcome)
{
    switch (outcome) {
    case PageOutcome::New:
        return "new";
    case PageOutcome::Changed:
        return "changed";
    case PageOutcome::Unchanged:
        return "unchanged";
    case PageOutcome::Remove:
        return "remove";
    default:
        return {};
    }
}

QByteArray Utf8WithBom(const QByteArrayList &lines)
{
    static constexpr std::string_view Bom = "\xEF\xBB\xBF";
    qsizetype size = static_cast<qsizetype>(Bom.size());
    for (const QByteArray &line : lines)
        size += line.size() + 2;
    QByteArray content(size, Qt::Uninitialized);
    char *out = std::copy(Bom.begin(), Bom.end(), content.data());
    for (const QByteArray &line : lines) {
        out = std::copy(line.cbegin(), line.cend(), out);
        *out++ = '\r';
        *out++ = '\n';
    }
    return content;
}

namespace {

// Bytes of value 32 or less are blank; bytes of 128 and above never are.
bool Blank(const QByteArray &content)
{
    const auto notBlank = [](char c) { return static_cast<unsigned char>(c) > 32; };
    return std::none_of(content.cbegin() + 3, content.cend(), notBlank);
}

} // namespace

WriteResult SaveUtf8WithBom(const QString &fileName, const QByteArrayList &lines)
{
    const QByteArray content = Utf8WithBom(lines);
    if (Blank(content))
        return {WriteOutcome::Unchanged, std::nullopt};
    return ReplaceFile(fileName, content);
}

PagesResult WritePages(const PageOutput &output, const CheckedPages &pages)
{
    PagesResult result;
    if (!output.DryRun)
        result.Made.reserve(pages.Pages().size());
    const auto tell = [&](const QString &fileName, PageOutcome outcome) {
        if (output.Sink)
            output.Sink(fileName, outcome);
    };
    for (const Page &page : pages.Pages()) {
        const QString fileName = QString::fromUtf8(page.BaseName) + u".php"_s;
        const QString path = output.Directory.isEmpty() ? fileName : output.Directory + u'/' + fileName;
        const QByteArray content = Utf8WithBom(output.Template.Lines(output.CreditSiteUrl, page.Title, page.SqlKey));
        PageResult done;
        if (Blank(content)) {
            // Nothing to write: any file of the name stays as it is.
            done.Outcome = PageOutcome::Unchanged;
        } else if (output.DryRun) {
            const WriteForecast forecast = ForecastReplaceFile(path, content);
            done.Failure = forecast.Failure;
            done.Outcome = forecast.Outcome == WouldWrite::New       ? PageOutcome::New
                           : forecast.Outcome == WouldWrite::Changed ? PageOutcome::Changed
                                                                     : PageOutcome::Unchanged;
        } else {
            const WriteResult written = ReplaceFile(path, content);
            done.Failure = written.Failure;
            done.Outcome = written.Outcome == WriteOutcome::Unchanged ? PageOutcome::Unchanged : PageOutcome::Written;
            // Unchanged or written, the file holds these bytes now; a blank
            // page is not made and so never recorded.
            if (!done.Failure)
                result.Made.append({fileName, PageDigest(content)});
        }
        if (done.Failure) {
            tell(fileName, PageOutcome::Failed);
            result.Failure = done.Failure;
            return result;
        }
        tell(fileName, done.Outcome);
    }
    return result;
}

PagesResult WritePage(const PageOutput &output, std::string_view title, std::string_view sqlKey,
                      std::string_view baseName)
{
    CheckedPages checked;
    if (MaybeFailure failure
        = CheckPages({Page{Bytes(title), Bytes(sqlKey), Bytes(baseName), {}}}, output.Directory, checked))
        return {failure, {}};
    return WritePages(output, checked);
}
