#pragma once

#include "core/failure.h"
#include "sitemap/bufferedfile.h"
#include "sitemap/sitemaprequest.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <vector>

// A W3C datetime in UTC: 2026-12-14T06:10:00+00:00.
void AppendTime(QByteArray &out, qint64 seconds);

// sitemap.xml and its parts, written as the pages come.
//
// A part's file name is used only when it is free or an earlier index listed
// it. The first part is written before it is known whether it is the whole
// sitemap (sitemap.xml) or the first of several (sitemap-1.xml), and takes its
// name once that is known. While something not ours holds a part's name,
// the parts are kept unnamed until the end, so a sitemap that turns out to
// need that name is refused with every file as it was.
class XmlSitemap
{
public:
    XmlSitemap(const SitemapRequest &request, QByteArrayView encodedBase);
    ~XmlSitemap();
    XmlSitemap(const XmlSitemap &) = delete;
    XmlSitemap &operator=(const XmlSitemap &) = delete;

    // Set when the run cannot go on.
    MaybeFailure Failed() const { return failure; }

    void Add(QByteArrayView entry, qint64 modified);

    // Closes the last part and puts sitemap.xml in place: the one part
    // itself, or an index of them all.
    SitemapOutcome Finish();

private:
    bool Listed(qsizetype number) const { return std::binary_search(oldParts.begin(), oldParts.end(), number); }

    // The index of the parts, each by its address under the base.
    void AppendIndex(BufferedFile &index) const;

    // What Finish would do, found without changing anything.
    SitemapOutcome ForecastFinish();

    void OpenPart();
    void ClosePart();

    // Gives the parts kept unnamed their names, in order.
    void NameHeldParts();

    // After a failure: the parts this run added, which no index lists.
    void RemoveCreatedParts();

    const SitemapRequest &request;
    QByteArrayView encodedBase;
    SitemapLimits limits;
    const QString indexName;
    std::vector<qsizetype> oldParts; // listed by the old index, in order
    qsizetype firstForeign = 0; // see FirstForeignPart
    std::unique_ptr<BufferedFile> part; // the part being written
    std::vector<std::unique_ptr<BufferedFile>> held; // complete, still unnamed
    qsizetype named = 0; // parts that took their names
    QStringList created; // parts whose names were free before this run
    qsizetype partUrls = 0;
    qint64 partNewest = 0;
    std::vector<qint64> newest; // of each part written
    std::vector<WouldWrite> forecasts; // a dry run's, of each part
    WouldWrite firstPartAsIndex = WouldWrite::New;
    MaybeFailure failure;
};
