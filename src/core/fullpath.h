#pragma once

#include <QString>

// The file's path expanded against the current directory, as messages show it.
QString FullPath(const QString &fileName);
