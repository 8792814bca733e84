// The data files' names and the one cell that is not kept as it is (a
// place's batches); the column tables themselves are in datacolumns_p.h.
#include "core/escaping.h"
#include "data/datacolumns_p.h"
#include "data/datafolder.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace DataColumns {

const QString PlacesFile = u"places.csv"_s;
const QString TemplateFile = u"page.php"_s;

// A place's batches cell: the names of the batches that take it, separated
// by spaces.
MaybeFailure ReadBatches(const QByteArray &cell, SitePlace &place)
{
    for (const QByteArray &name : cell.simplified().split(' ')) {
        if (name.isEmpty())
            continue;
        const Batch *batch = FindBatch(QString::fromUtf8(name));
        if (batch == nullptr || !batch->TakesPlaces())
            return Failure::Plain(QCoreApplication::translate("SiteData",
                                                              "batches names %1, which is no batch of places; the"
                                                              " batches that take places are %2")
                                      .arg(Quoted(QString::fromUtf8(name)), PlaceBatchNames()));
        place.Batches << QString::fromUtf8(name);
    }
    return std::nullopt;
}

QByteArray WriteBatches(const SitePlace &place)
{
    return place.Batches.join(u' ').toUtf8();
}

QString BatchFileName(const Batch &batch)
{
    return QString::fromLatin1(batch.File.data(), static_cast<qsizetype>(batch.File.size()));
}

} // namespace DataColumns

using namespace DataColumns;

QStringList DataFileNames()
{
    QStringList names{PlacesFile};
    for (const Batch &batch : Batches)
        names << BatchFileName(batch);
    return names << TemplateFile;
}
