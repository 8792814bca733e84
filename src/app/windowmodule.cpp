#include "app/gui.h"
#include "windowentry.h"

// The one symbol the program looks up when it opens the window.
extern "C" int LANDING_PAGES_WINDOW_ENTRY(int *argc, char **argv, const CommonValues *values)
{
    return RunWindow(*argc, argv, *values);
}
