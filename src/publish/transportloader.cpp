// Loads the publish module on the first publish. Found beside the library
// this code is in, so the build tree and an installed copy need no search
// path, and a module elsewhere on the system is never picked up.

#include "publish/transport.h"

#include "core/escaping.h"
#include "publishmodule.h"

#include <QCoreApplication>
#include <QFile>

#include <dlfcn.h>

#include <string>

namespace {

LandingPagesPublishEntry LoadEntry(QString &problem)
{
    Dl_info self{};
    if (::dladdr(reinterpret_cast<void *>(&OpenTransport), &self) == 0 || self.dli_fname == nullptr) {
        problem = QStringLiteral("dladdr");
        return nullptr;
    }
    std::string path = self.dli_fname;
    path.erase(path.find_last_of('/') + 1);
    path += LANDING_PAGES_PUBLISH_MODULE;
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
