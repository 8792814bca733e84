#include "app/gui.h"

// The one symbol the program looks up when it opens the window.
extern "C" __attribute__((visibility("default"))) int LandingPagesRunWindow(int *argc, char **argv)
{
    return RunWindow(*argc, argv);
}
