#include "core/modulefile.h"

#include "coremodules.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

namespace {

// The folder of the file that holds this code, with its final slash. For the
// program itself the loader knows only argv[0], which may be a bare name
// found on PATH, so its own path comes from /proc/self/exe.
std::string OwnFolder(std::string &problem)
{
    Dl_info self{};
    link_map *map = nullptr;
    if (::dladdr1(reinterpret_cast<void *>(&ModuleFile), &self, reinterpret_cast<void **>(&map), RTLD_DL_LINKMAP) ==
            0 ||
        map == nullptr) {
        problem = "dladdr";
        return {};
    }
    std::string path;
    if (map->l_name == nullptr || map->l_name[0] == '\0') {
        char program[4096];
        const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program);
        if (length <= 0 || static_cast<size_t>(length) >= sizeof program) {
            problem = "/proc/self/exe";
            return {};
        }
        path.assign(program, static_cast<size_t>(length));
    } else {
        path = map->l_name;
    }
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        problem = path;
        return {};
    }
    path.erase(slash + 1);
    return path;
}

} // namespace

std::string ModuleFile(const char *fileName, std::string &problem)
{
    const std::string folder = OwnFolder(problem);
    if (folder.empty())
        return {};
    const std::string installedFolder = folder + LANDING_PAGES_MODULE_DIR_FROM_PROGRAM;
    const std::string installed = installedFolder + "/" + fileName;
    const std::string beside = folder + fileName;
    if (::access(installed.c_str(), F_OK) == 0)
        return installed;
    // A module missing from an installed copy is named where it belongs.
    if (::access(beside.c_str(), F_OK) != 0 && ::access(installedFolder.c_str(), F_OK) == 0)
        return installed;
    return beside;
}
