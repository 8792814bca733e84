// Loads the workbook module on the first workbook read or written, from the
// program's own modules (core/modulefile.h), as the publish modules are.

#include "data/workbook_p.h"

#include "core/modulefile.h"

#include "workbookmodule.h"

#include <dlfcn.h>

#include <string>

namespace {

const WorkbookCodec *LoadCodec(QString &problem)
{
    std::string where;
    const std::string path = ModuleFile(LANDING_PAGES_WORKBOOK_MODULE, where);
    if (path.empty()) {
        problem = QString::fromLocal8Bit(where.c_str());
        return nullptr;
    }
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
