#pragma once

#include <QByteArray>
#include <QString>

// The cache of the php check (jobs/templatecheck.cpp): the pages php passed.

// The program's folder under the user's cache: $XDG_CACHE_HOME/landing-pages,
// or ~/.cache/landing-pages when XDG_CACHE_HOME is unset, empty or relative
// (the base-directory rules ignore a relative one).
QString UserCacheFolder();

// A small file of keys (hex digests, one a line) of work a past run found
// sound, so that the next run with the same key may skip it. It is only an
// optimisation, so nothing about it is ever an error: a file that is missing,
// not a regular file (a link included), too large or garbled knows nothing,
// and a write that fails is forgotten.

// Whether file holds key (a line of 64 lower-case hex digits).
bool KeyIsRemembered(const QString &file, const QByteArray &key);

// Adds key as the file's last line, keeping the most recent `keep` keys. The
// file is replaced whole, so two runs at once may lose one's key, never break
// the file; its folder is made (0700) when missing.
void RememberKey(const QString &file, const QByteArray &key, int keep = 64);
