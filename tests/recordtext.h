#pragma once

#include "record/pagerecord.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMap>
#include <QString>

// A batch record as a test spells it out: for each batch, page name to
// digest. QMap keeps both in the order of their text (UTF-16 code units), as
// the record does.
using RecordPages = QMap<QString, QMap<QString, QByteArray>>;

// The record's text for pages, written out here by the record's own rules
// (record/pagerecord.h) and not by the program's writer, so that a test can
// tell that writer wrong, and can put down a record as a person or another
// version would: names that are no page's included.
inline QByteArray RecordText(const RecordPages &pages)
{
    const auto encoded = [](const QString &field) {
        QByteArray out;
        for (const char c : field.toUtf8()) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte == 0x7F || c == '%')
                out += '%' + QByteArray::number(byte, 16).toUpper().rightJustified(2, '0');
            else
                out += c;
        }
        return out;
    };
    QByteArray text = "landing-pages record 1\n";
    for (auto batch = pages.cbegin(); batch != pages.cend(); ++batch) {
        for (auto page = batch->cbegin(); page != batch->cend(); ++page)
            text += encoded(batch.key()) + '\t' + encoded(page.key()) + '\t' + page.value().toHex() + '\n';
    }
    return text + "end\t" + QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex() + '\n';
}

// What the program reads in a record: each batch's pages, as CompactRecord
// holds them (names that are no page's left out: see Dropped()).
inline RecordPages Recorded(const CompactRecord &record)
{
    RecordPages pages;
    for (qsizetype b = 0; b < record.Batches().size(); ++b) {
        const RecordedBatch batch = record.Batch(b);
        QMap<QString, QByteArray> &named = pages[record.Batches()[b]];
        for (qsizetype i = 0; i < batch.size(); ++i)
            named.insert(QString::fromUtf8(batch.Name(i)), batch.Digest(i).toByteArray());
    }
    return pages;
}

// The record of folder as a run loads it; empty when it is missing, and when
// it is damaged at all, so that a test never takes what a damaged record
// still tells for a whole one.
inline RecordPages Recorded(const QString &folder)
{
    const CompactRecord record = CompactRecord::Load(FolderHandle::Open(folder));
    return record.Damage() == RecordDamage::None ? Recorded(record) : RecordPages();
}
