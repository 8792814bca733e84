/*
 * Computes SHA-1 page digests, one-shot or by resetting one reused hash.
 */
#include "core/pagedigest.h"

QByteArray PageDigest(QByteArrayView bytes)
{
    return ShaHash::Of(ShaHash::Sha1, bytes);
}

QByteArrayView PageDigester::Of(QByteArrayView bytes)
{
    hash.Reset();
    hash.Add(bytes);
    return hash.Result();
}
