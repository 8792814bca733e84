#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The digest of a page's bytes (SHA-1, 20 bytes), as the page writer hands
// it out for each page it makes and as the batch record keeps and compares
// it (record/pagerecord.h says why SHA-1). Here, below both, so that the
// writer hashes each page once and the record reads the same digest.
QByteArray PageDigest(QByteArrayView bytes);
