#pragma once

#include "core/failure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The record of the pages each batch has written into a folder, so that a
// later run can remove the pages a batch no longer makes, and only those.
//
// It is the hidden file ".landing-pages-record" in the output folder: hidden
// and not "*.php", so neither the sitemap's scan nor a web server takes it for
// a page. It is UTF-8 text, one line a page, readable by a person:
//
//   landing-pages record 1
//   <batch> TAB <file name> TAB <digest in hex>
//   ...
//   end TAB <SHA-256 in hex of every byte before this line>
//
// Batch and file names are percent-encoded where they hold a tab, a line
// break, "%" or another control byte. A record that is missing, damaged, cut
// short or of another version reads as empty: it then forgets pages, which is
// safe, and never names a page that a batch did not write.
//
// The digest is SHA-1 of the page's bytes. The record must tell "still the
// bytes we wrote" from "edited since": no forger is in play (one who can
// write pages can edit the record too), and 160 bits never mistake one for
// the other by chance. Every page of a rerun is hashed, and SHA-1 is the
// fastest of QCryptographicHash's digests of 160 bits or more: measured on
// 1,408 pages of 2.3 kB, about 2x BLAKE2b-256 and 4x SHA-256.

inline constexpr char PageRecordFileName[] = ".landing-pages-record";

// The digest the record keeps for a page's bytes.
QByteArray PageDigest(QByteArrayView bytes);

// A page a run made (written, or found unchanged): its file name in the
// folder and PageDigest of its bytes.
struct MadePage {
    QString FileName;
    QByteArray Digest;
};

// The record: for each batch name, file name to digest.
using RecordedPages = QMap<QString, QByteArray>;
using PageRecord = QMap<QString, RecordedPages>;

// The record's text, and its reading: nullopt when the text is not a whole,
// undamaged record.
QByteArray PageRecordText(const PageRecord &record);
std::optional<PageRecord> ParsePageRecord(QByteArrayView text);

// Reads the record of folder without locking it; empty when missing or
// damaged.
PageRecord LoadPageRecord(const QString &folder);

// Whether the record of folder can be read when the batch is done: missing,
// or a regular file that can be opened. Otherwise (a FIFO, a folder, a link
// in its place) the failure names it; checked before a batch writes its
// first page, so that a run bound to fail at the end writes nothing.
[[nodiscard]] MaybeFailure CheckPageRecord(const QString &folder);

// The pages the record holds for a batch that this run did not make.
struct PrunePlan {
    QStringList Remove; // still hold the recorded bytes: removable
    QStringList Edited; // changed since, or no longer a regular file: kept
    QStringList Gone; // no longer there: forgotten
};

// Sorts a batch's recorded pages that are not in made, reading each page;
// changes nothing. A page that another batch's record also holds is left out:
// it is that batch's page now.
PrunePlan PlanPrune(const QString &folder, const PageRecord &record, const QString &batch, const QList<MadePage> &made);

enum class PruneMode {
    Keep, // remember this run's pages, remove nothing
    Prune, // and remove the pages of PlanPrune's Remove list
};

struct [[nodiscard]] RecordResult {
    // The plan for the pages this run did not make. With PruneMode::Prune,
    // Removed lists those actually removed; Plan.Remove those that were due.
    PrunePlan Plan;
    QStringList Removed;
    // The first failure: the record could not be locked or saved, or a page
    // could not be removed (it then stays in the record).
    MaybeFailure Failure;
};

// After a batch run in folder: under an exclusive lock on the record (so two
// runs at once never lose each other's pages or tear the file), reads it,
// records this run's pages for the batch, forgets its pages that are gone,
// removes the removable ones when asked, and saves the record atomically. A
// page stays in the record until it is removed or found gone, so a smaller
// run does not forget the pages of a larger one. made lists every page the
// run made, unchanged ones included; prune only after a run that made all
// its pages, since a page a failed run did not reach would look dropped.
RecordResult UpdatePageRecord(const QString &folder, const QString &batch, const QList<MadePage> &made, PruneMode mode);
