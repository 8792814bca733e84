#pragma once

// Opens the window and runs until it is closed; returns the exit status.
int RunWindow(int &argc, char **argv);
