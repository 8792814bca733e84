#include "pages/pagewriter.h"

#include "core/folderlisting.h"
#include "core/namestore.h"
#include "core/pagedigest.h"
#include "core/replacefile.h"
#include "core/stopsignal.h"
#include "core/translation.h"
#include "pages/pagemaker.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

std::string_view View(const QByteArray &bytes)
{
    return {bytes.constData(), static_cast<size_t>(bytes.size())};
}

} // namespace

QByteArrayList PageLines(QByteArrayView creditSiteUrl, std::string_view title, std::string_view sqlKey,
                         const PageTemplate &pageTemplate)
{
    return pageTemplate.Lines(creditSiteUrl, QByteArrayView(title.data(), static_cast<qsizetype>(title.size())),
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

PageOutcome ForecastOutcome(WouldWrite forecast)
{
    return forecast == WouldWrite::New    ? PageOutcome::New
        : forecast == WouldWrite::Changed ? PageOutcome::Changed
                                          : PageOutcome::Unchanged;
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

PageResult SaveUtf8WithBom(const QString &fileName, const QByteArrayList &lines, bool dryRun, NameWas namedBefore)
{
    QByteArray content = Utf8WithBom(lines);
    if (BlankPage(content))
        return {PageOutcome::Unchanged, std::nullopt};
    if (dryRun) {
        const WriteForecast forecast = ForecastReplaceFile(fileName, content);
        if (forecast.Failure)
            return {PageOutcome::Failed, forecast.Failure};
        return {ForecastOutcome(forecast.Outcome), std::nullopt, std::move(content)};
    }
    const WriteResult written = ReplaceFile(fileName, content, namedBefore);
    if (written.Failure)
        return {PageOutcome::Failed, written.Failure};
    return {written.Outcome == WriteOutcome::Unchanged ? PageOutcome::Unchanged : PageOutcome::Written, std::nullopt,
            std::move(content)};
}

Failure Cancelled(qsizetype done, qsizetype total)
{
    const int pages = int(total); // picks the plural form
    return {QCoreApplication::translate("Pages", "Cancelled: %1 of %2 page(s) written", nullptr, pages)
                .arg(GroupedNumber(done), GroupedNumber(total)),
            QCoreApplication::translate("Pages", "cancelled after %1 of %2 page(s)", nullptr, pages)
                .arg(LocaleNumber(done), LocaleNumber(total)),
            FailureKind::Work};
}

namespace {

// Forecasts the page of index i, changing nothing.
PageResult ForecastOne(const PageOutput &output, const Page &page, QByteArrayView fileName, NameWas namedBefore)
{
    const QByteArrayList lines = PageLines(output.CreditSiteUrl, View(page.Title), View(page.SqlKey), output.Template);
    return SaveUtf8WithBom(output.Folder.PathOf(QString::fromUtf8(fileName)), lines, true, namedBefore);
}

// Saves a page made ahead: one that is blank writes nothing and leaves any
// file of the name as it is (not made, so never recorded, nor ever pruned).
// A page made is told to recording.Made with the digest of its bytes.
PageResult SaveOne(const PageOutput &output, const PageMaker::Made &page, qsizetype i,
                   QByteArrayView fileName, NameWas namedBefore, const PageRecording &recording)
{
    if (page.blank)
        return {PageOutcome::Unchanged, std::nullopt};
    const WriteResult written = ReplaceFileAt(output.Folder, fileName, page.content, namedBefore);
    if (written.Failure)
        return {PageOutcome::Failed, written.Failure};
    // The digest of the very bytes the file holds now, written or left
    // alone: never one the record held before.
    if (recording.Made && !recording.Made(i, page.Digest()))
        return {PageOutcome::Failed, Failure::Plain(QCoreApplication::translate("Pages", "too many pages in one run"))};
    return {written.Outcome == WriteOutcome::Unchanged ? PageOutcome::Unchanged : PageOutcome::Written, std::nullopt};
}

} // namespace

PagesResult WritePages(const PageOutput &output, const CheckedPages &pages, const PageRecording &recording)
{
    PagesResult result;
    const FolderHandle &folder = output.Folder;
    // Opened by the run, once, before anything else looks at the folder.
    Q_ASSERT(folder.IsOpen() || folder.Error() != 0);
    if (!output.DryRun && !folder.IsOpen()) {
        // As the first page's write would have failed.
        if (pages.Count() > 0) {
            const QString name = QString::fromUtf8(pages.FileName(0));
            result.Failure = Failure::CannotCreate(folder.PathOf(name), folder.Error());
            if (output.Sink)
                output.Sink(name, PageOutcome::Failed);
        }
        return result;
    }
    // One listing instead of a failed open per new page; a folder that
    // cannot be listed leaves every name to be looked at. So is every name
    // the record holds, which a rerun mostly finds anyway: left out of the
    // listing, a rerun's pages are not held twice over. The folder is listed
    // when the first name the record does not hold comes: a rerun whose
    // record holds them all lists nothing, and the pages before that one,
    // all recorded, would have been left out of the listing anyway.
    const auto recorded = [&recording](QByteArrayView name) {
        return recording.Recorded ? recording.Recorded(name) : QByteArrayView();
    };
    NameStore present;
    std::optional<bool> listed;
    const auto namedBefore = [&](QByteArrayView fileName, QByteArrayView recordedDigest) {
        if (!recordedDigest.isEmpty())
            return NameWas::Unknown;
        if (!listed) {
            listed = folder.IsOpen()
                && ListFolder(folder.Fd(), ".php", present,
                              [&](QByteArrayView name) { return !recorded(name).isEmpty(); })
                    == 0;
        }
        return *listed && !present.Contains(fileName) ? NameWas::Free : NameWas::Unknown;
    };
    // Ends the run after page i (one past the last done) when told to stop.
    const auto stopped = [&](qsizetype done) {
        if (StopSignal() == 0)
            return false;
        result.Failure = Cancelled(done, pages.Count());
        return true;
    };
    // Tells page i's outcome; true when the run ends there: the page failed,
    // or Progress asked to stop.
    const auto toldAndEnded = [&](qsizetype i, QByteArrayView fileName, const PageResult &done) {
        if (output.Sink)
            output.Sink(QString::fromUtf8(fileName), done.Outcome);
        if (done.Failure) {
            result.Failure = done.Failure;
            return true;
        }
        if (output.Progress && !output.Progress(i + 1, pages.Count())) {
            result.Failure = Cancelled(i + 1, pages.Count());
            return true;
        }
        return false;
    };
    if (output.DryRun) {
        for (qsizetype i = 0; i < pages.Count(); ++i) {
            if (stopped(i))
                return result;
            const QByteArrayView fileName = pages.FileName(i);
            if (toldAndEnded(i, fileName,
                             ForecastOne(output, pages.At(i), fileName, namedBefore(fileName, recorded(fileName)))))
                return result;
        }
        return result;
    }
    // A stop signal come before the first page (while the run waited or
    // checked its template) ends the run before anything is made.
    if (stopped(0))
        return result;
    PageMaker maker(output.Template, output.CreditSiteUrl, pages);
    std::vector<PageNote> notes;
    std::array<QByteArrayView, PageMaker::PagesAhead> recordedDigests; // the record's, for each page of the group
    for (const PageMaker::Group *group; (group = maker.Next()) != nullptr;) {
        const qsizetype first = group->first;
        // A stop signal, come while the last page was written: nothing
        // more is noted in the journal, nor written.
        if (stopped(first))
            return result;
        // The group's pages the record does not hold as they are made are
        // noted in the journal at once, before any takes its name.
        notes.clear();
        for (qsizetype k = 0; k < group->count; ++k) {
            const PageMaker::Made &made = group->made[size_t(k)];
            const QByteArrayView fileName = pages.FileName(first + k);
            recordedDigests[size_t(k)] = recorded(fileName);
            if (!made.blank && recording.Journal && recordedDigests[size_t(k)] != made.Digest())
                notes.push_back({fileName, made.Digest()});
        }
        if (!notes.empty()) {
            if (MaybeFailure failure = recording.Journal(notes)) {
                (void)toldAndEnded(first, pages.FileName(first), {PageOutcome::Failed, failure});
                return result;
            }
        }
        for (qsizetype k = 0; k < group->count; ++k) {
            const qsizetype i = first + k;
            if (k > 0 && stopped(i))
                return result;
            const QByteArrayView fileName = pages.FileName(i);
            if (toldAndEnded(i, fileName,
                             SaveOne(output, group->made[size_t(k)], i, fileName,
                                     namedBefore(fileName, recordedDigests[size_t(k)]), recording)))
                return result;
        }
    }
    return result;
}
