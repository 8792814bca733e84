#pragma once

#include <QString>

// Removes from folder what interrupted runs of this program left there: the
// temporary files of writers that are gone. Done by every write before its
// first file in a folder, once per folder and process; exposed for tests.
// Returns how many files it removed.
int RemoveStaleTemporaries(const QString &folder);
