#pragma once

#include "core/failure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

class ReplacedFileLock;

// The record of the sitemap parts this program wrote, kept beside
// sitemap.xml: a hidden file (never "*.php" or "*.xml", so neither the
// sitemap nor a search engine takes it for anything).
inline constexpr char SitemapRecordFileName[] = ".landing-pages-sitemap-record";

// The number of a part's file name as this program writes it
// ("sitemap-12.xml"), else 0: "sitemap-01.xml" is not a part.
qsizetype PartNumber(QByteArrayView name);
QString PartFileName(const QString &directory, qsizetype part);

// The SHA-1 digest of the regular file at path, read in pieces (a part
// replaced by something huge costs no memory); empty for a link, anything
// but a regular file, or a file that cannot be read.
QByteArray FileDigest(const QString &path);

// A part is the program's to replace or remove only while it holds bytes
// the program wrote under that name, as the record keeps them; anything else
// named like a part is the operator's. A part may be recorded with more than
// one digest: its name is recorded with the new bytes before the part takes
// it, so that a run killed at any point leaves every part it wrote known.
//
// For a real run the record is locked from the start to the end of the
// run, so two sitemaps into one folder take turns; a dry run reads it
// unlocked. Something other than a regular file in its place (a FIFO, a
// link, a folder) is refused; a record too large or damaged is forgotten with
// a warning, which only leaves more parts to the operator.
class SitemapRecord
{
public:
    enum class Access {
        Update, // locked alone; a missing record is created empty
        Read, // a dry run's: read as it stands
    };
    SitemapRecord(const QString &directory, Access access);
    ~SitemapRecord();
    SitemapRecord(const SitemapRecord &) = delete;
    SitemapRecord &operator=(const SitemapRecord &) = delete;

    MaybeFailure Failed() const { return failure; }
    QStringList Warnings() const { return warnings; }
    // There was no record (or an empty one, made by a run that was killed
    // before it kept anything): the first run that keeps one.
    bool Fresh() const { return fresh; }

    // Whether part's file at path holds bytes this program wrote there.
    bool Owns(qsizetype part, const QString &path) const;
    // The parts recorded, in order.
    std::vector<qsizetype> Parts() const;

    // The part may hold these bytes too.
    void Add(qsizetype part, const QByteArray &digest);
    // The part holds these bytes alone now.
    void Set(qsizetype part, const QByteArray &digest);
    void Forget(qsizetype part);

    // Removes part's file at path when it still holds bytes this program
    // wrote, looked at just before; 0 when it is gone (or was not there),
    // EEXIST when it is the operator's now, else the errno of the removal.
    int RemoveOwned(qsizetype part, const QString &path) const;

    // Replaces the record atomically (removes it when it holds no part).
    [[nodiscard]] MaybeFailure Save();

private:
    bool Parse(QByteArrayView text);

    QString path;
    std::unique_ptr<ReplacedFileLock> lock;
    std::map<qsizetype, QByteArrayList> parts; // digests by part number
    bool fresh = false;
    bool saved = false;
    MaybeFailure failure;
    QStringList warnings;
};
