#pragma once

#include "core/failure.h"
#include "core/regularfile.h"
#include "sitemap/bufferedfile.h"
#include "sitemap/sitemaprecord.h"
#include "sitemap/sitemaprequest.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

// A W3C datetime in UTC: 2026-12-14T06:10:00+00:00.
void AppendTime(QByteArray &out, qint64 seconds);

// sitemap.xml and its parts, written as the pages come.
//
// A part's file name is used only when it is free or its file holds bytes
// this program wrote there (SitemapRecord). The first part is written before it is known whether it is the whole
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
    // A record that was read as empty.
    QStringList Warnings() const { return warnings; }

    void Add(QByteArrayView entry, qint64 modified);

    // Closes the last part and puts sitemap.xml in place: the one part
    // itself, or an index of them all.
    SitemapOutcome Finish();

private:
    // Whether the part's file held bytes this program wrote when the run began.
    bool Owned(qsizetype number) const { return std::binary_search(ownParts.begin(), ownParts.end(), number); }

    // The parts of an index written before the record was kept, on the first
    // run that keeps it.
    void AdoptEarlierParts(RegularFile &oldIndex);
    // Finds the files named like parts: ours, and the lowest that is not.
    void ScanParts();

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
    std::unique_ptr<SitemapRecord> record;
    bool recordChanged = false; // saved with a part about to take its name
    std::vector<qsizetype> ownParts; // ours when the run began, in order
    // The lowest part number whose name something not ours holds, else 0.
    // A part is never written over such a file.
    qsizetype firstForeign = 0;
    std::unique_ptr<BufferedFile> part; // the part being written
    std::vector<std::unique_ptr<BufferedFile>> held; // complete, still unnamed
    qsizetype named = 0; // parts that took their names
    QList<std::pair<qsizetype, QString>> created; // parts whose names were free before this run
    std::vector<QByteArray> partDigests; // of each part named
    QStringList warnings;
    qsizetype partUrls = 0;
    qint64 partNewest = 0;
    std::vector<qint64> newest; // of each part written
    std::vector<WouldWrite> forecasts; // a dry run's, of each part
    WouldWrite firstPartAsIndex = WouldWrite::New;
    MaybeFailure failure;
};
