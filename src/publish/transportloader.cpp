// Loads the publish module on the first publish, from the program's own
// modules (core/modulefile.h), never through a search path.

#include "publish/transport.h"

#include "core/escaping.h"
#include "core/modulefile.h"
#include "publishmodule.h"

#include <QCoreApplication>
#include <QFile>

#include <dlfcn.h>

#include <string>

namespace {

LandingPagesPublishEntry LoadEntry(QString &problem)
{
    std::string where;
    const std::string path = ModuleFile(LANDING_PAGES_PUBLISH_MODULE, where);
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
    // Never closed: the transports' code must outlive every transport.
    const auto entry = reinterpret_cast<LandingPagesPublishEntry>(::dlsym(handle, LANDING_PAGES_PUBLISH_ENTRY_NAME));
    if (entry == nullptr)
        problem = QString::fromLocal8Bit(path.c_str());
    return entry;
}

} // namespace

OpenedTransport OpenTransport(const PublishAddress &address, const TransportLogin &login)
{
    static QString problem;
    static const LandingPagesPublishEntry entry = LoadEntry(problem);
    if (entry == nullptr)
        return {
            Failure::Plain(
                QCoreApplication::translate("Publish", "cannot load the publishing module: %1").arg(Escaped(problem))),
            nullptr};
    return {std::nullopt, std::unique_ptr<Transport>(entry(&address, &login))};
}
