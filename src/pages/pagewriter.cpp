#include "pages/pagewriter.h"

#include "core/folderlisting.h"
#include "core/namestore.h"
#include "core/pagedigest.h"
#include "core/replacefile.h"
#include "core/stopsignal.h"
#include "core/translation.h"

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

namespace {

// Bytes of value 32 or less are blank; bytes of 128 and above never are.
bool Blank(const QByteArray &content)
{
    const auto notBlank = [](char c) { return static_cast<unsigned char>(c) > 32; };
    return std::none_of(content.cbegin() + 3, content.cend(), notBlank);
}

} // namespace

PageResult SaveUtf8WithBom(const QString &fileName, const QByteArrayList &lines, bool dryRun, NameWas namedBefore)
{
    QByteArray content = Utf8WithBom(lines);
    if (Blank(content))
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

// Pages made ahead of their writing, so that their journal lines go in one
// write instead of one each: a page's own line costs a system call of about
// what its file's creation does. At most this many, and about this many
// bytes unless one page alone is bigger, so that a big template does not
// multiply the run's memory.
constexpr qsizetype PagesAhead = 32;
constexpr qsizetype BytesAhead = 64 * 1024;

// What a run reuses from page to page: the buffers the pages ahead are made
// into, their digests and the hash, so that a page costs no allocation of
// its own.
struct PagesAheadWork {
    struct Made {
        QByteArray content;
        char digest[PageDigestSize];
        QByteArrayView recorded; // the record's digest for its name, if any
        bool blank = false;
        QByteArrayView Digest() const { return {digest, PageDigestSize}; }
    };
    std::array<Made, PagesAhead> made;
    std::vector<PageNote> notes;
    PageDigester digester;
};

// Forecasts the page of index i, changing nothing.
PageResult ForecastOne(const PageOutput &output, const Page &page, QByteArrayView fileName, NameWas namedBefore)
{
    const QByteArrayList lines = PageLines(output.CreditSiteUrl, View(page.Title), View(page.SqlKey), output.Template);
    return SaveUtf8WithBom(output.Folder.PathOf(QString::fromUtf8(fileName)), lines, true, namedBefore);
}

// Saves a page made ahead: one that is blank writes nothing and leaves any
// file of the name as it is (not made, so never recorded, nor ever pruned).
// A page made is told to recording.Made with the digest of its bytes.
PageResult SaveOne(const PageOutput &output, const PagesAheadWork::Made &page, qsizetype i,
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
    PagesAheadWork work;
    for (qsizetype first = 0; first < pages.Count();) {
        // A stop signal, come while the last page was written or before the
        // first (while the run waited or checked its template): nothing
        // more is made, nor noted in the journal.
        if (stopped(first))
            return result;
        // The pages ahead: made, and the ones the record does not hold as
        // they are noted in the journal at once, before any takes its name.
        qsizetype ahead = 0;
        qsizetype bytes = 0;
        work.notes.clear();
        while (ahead < PagesAhead && first + ahead < pages.Count() && bytes < BytesAhead) {
            const qsizetype i = first + ahead;
            PagesAheadWork::Made &made = work.made[size_t(ahead++)];
            const Page page = pages.At(i);
            output.Template.Render(made.content, output.CreditSiteUrl, page.Title, page.SqlKey);
            bytes += made.content.size();
            made.recorded = recorded(pages.FileName(i));
            made.blank = Blank(made.content);
            if (made.blank)
                continue;
            const QByteArrayView digest = work.digester.Of(made.content);
            std::copy(digest.begin(), digest.end(), made.digest);
            if (recording.Journal && made.recorded != made.Digest())
                work.notes.push_back({pages.FileName(i), made.Digest()});
        }
        if (!work.notes.empty()) {
            if (MaybeFailure failure = recording.Journal(work.notes)) {
                (void)toldAndEnded(first, pages.FileName(first), {PageOutcome::Failed, failure});
                return result;
            }
        }
        for (qsizetype k = 0; k < ahead; ++k) {
            const qsizetype i = first + k;
            if (k > 0 && stopped(i))
                return result;
            const QByteArrayView fileName = pages.FileName(i);
            const PagesAheadWork::Made &made = work.made[size_t(k)];
            if (toldAndEnded(i, fileName,
                             SaveOne(output, made, i, fileName, namedBefore(fileName, made.recorded), recording)))
                return result;
        }
        first += ahead;
    }
    return result;
}
