#pragma once

#include <QByteArray>
#include <QString>

// The base address as it goes into the sitemap: the host in its ASCII form
// (IDNA) when it has other letters, the path percent-encoded as UTF-8 where an
// address does not allow the character, then "&" and "'" escaped for XML. An
// all-ASCII address with nothing to encode is kept byte for byte as typed.
QByteArray EncodeBaseUrl(const QString &baseUrl);
