#pragma once

#include <QString>

// The text a failure is shown with, in the window's message box and on the
// command line's standard error alike: a full stop is added when the message's
// last character sorts after ".", so "Stream write error" ends with one and a
// message ending in "." or ")" is left as it is.
QString WithFullStop(const QString &message);
