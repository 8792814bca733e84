#pragma once

struct CommonValues;

// Opens the window and runs until it is closed; returns the exit status.
// values: the shared options the command line parsed.
int RunWindow(int &argc, char **argv, const CommonValues &values);
