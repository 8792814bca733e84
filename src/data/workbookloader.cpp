// Loads the workbook module on the first workbook read or written. Found
// beside the library this code is in, as the publish module is, so the build
// tree and an installed copy need no search path.

#include "data/workbook_p.h"

#include "workbookmodule.h"

#include <dlfcn.h>

#include <string>

namespace {

const WorkbookCodec *LoadCodec(QString &problem)
{
    Dl_info self{};
    if (::dladdr(reinterpret_cast<void *>(&LoadWorkbookCodec), &self) == 0 || self.dli_fname == nullptr) {
        problem = QStringLiteral("dladdr");
        return nullptr;
    }
    std::string path = self.dli_fname;
    path.erase(path.find_last_of('/') + 1);
    path += LANDING_PAGES_WORKBOOK_MODULE;
    void *handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char *error = ::dlerror();
        problem = QString::fromLocal8Bit(error != nullptr ? error : path.c_str());
        return nullptr;
    }
    // Never closed: the cells' strings may come from the module's code.
    const auto entry = reinterpret_cast<LandingPagesWorkbookEntry>(::dlsym(handle, LANDING_PAGES_WORKBOOK_ENTRY_NAME));
    if (entry == nullptr) {
        problem = QString::fromLocal8Bit(path.c_str());
        return nullptr;
    }
    return entry();
}

} // namespace

const WorkbookCodec *LoadWorkbookCodec(QString &problem)
{
    static QString loadProblem;
    static const WorkbookCodec *const codec = LoadCodec(loadProblem);
    problem = loadProblem;
    return codec;
}

bool IsWorkbookPath(const QString &path)
{
    return path.endsWith(QLatin1String(".ods"), Qt::CaseInsensitive);
}
