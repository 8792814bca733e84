#pragma once

#include "core/sha.h"

#include <QByteArray>
#include <QByteArrayView>

// The digest of a page's bytes (SHA-1, 20 bytes), as the page writer hands
// it out for each page it makes and as the batch record keeps and compares
// it (record/pagerecord.h says why SHA-1). Here, below both, so that the
// writer hashes each page once and the record reads the same digest.
QByteArray PageDigest(QByteArrayView bytes);
inline constexpr qsizetype PageDigestSize = 20;

// A page about to take its name, as a batch's journal notes it: the name
// (UTF-8) and the digest of the bytes it is to hold.
struct PageNote {
    QByteArrayView FileName;
    QByteArrayView Digest;
};

// The same for many pages in turn, with no allocation per page; each digest
// holds until the next.
class PageDigester
{
public:
    QByteArrayView Of(QByteArrayView bytes);

private:
    ShaHash hash{ShaHash::Sha1};
};
