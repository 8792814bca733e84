#pragma once

#include <string>

// The path of one of the program's modules (the window, publishing,
// workbooks), found from where the core's own code lies: the program, or in
// the build tree the test suites' shared copy of the core. Installed, the
// modules lie in the program's folder under lib/; in the build tree, beside
// it. Never a search path, so a module elsewhere on the system is never
// picked up. Empty, with problem set, when the core's own place is unknown.
[[nodiscard]] std::string ModuleFile(const char *fileName, std::string &problem);
