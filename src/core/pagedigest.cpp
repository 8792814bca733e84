/*
 * Digests a page's bytes in one call and returns the raw bytes, not hex.
 */
#include "core/pagedigest.h"

#include <QCryptographicHash>

QByteArray PageDigest(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}
