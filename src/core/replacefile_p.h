#pragma once

#include "core/replacefile.h"
#include "core/temporaryfiles_p.h" // the names the clean-up tests make

// ReplaceFile by either way: FileReplacement::Way::Named is the way it takes
// on file systems without unnamed temporary files (a hidden temporary file in
// the same folder, renamed over the target). Declared apart so the tests can
// check that way too.
WriteResult ReplaceFileWay(const QString &fileName, QByteArrayView content, FileReplacement::Way way,
                           NameWas namedBefore = NameWas::Unknown);

// Both ways, in folder (not open: fileName is a path).
WriteResult ReplaceFileIn(const FolderHandle &folder, const QString &fileName, QByteArrayView content,
                          FileReplacement::Way way, NameWas namedBefore);
