#pragma once

// What the window's two files share: tform1.cpp (its controls and actions)
// and tform1jobs.cpp (the presses that run jobs).

#include <QKeySequence>

// The settings' shortcut (Ctrl+,).
QKeySequence SettingsKeys();
