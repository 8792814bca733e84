// Loads the publish module of an address's protocol on the first publish to
// it, from the program's own modules (core/modulefile.h), never through a
// search path.

#include "publish/transport.h"

#include "core/escaping.h"
#include "core/modulefile.h"
#include "publishmodule.h"

#include <QCoreApplication>
#include <QFile>

#include <dlfcn.h>

#include <string>

namespace {

// A module as loaded: its entry point, or why there is none.
struct LoadedModule {
    LandingPagesPublishEntry entry = nullptr;
    QString problem;
};

LoadedModule Load(const char *fileName)
{
    LoadedModule module;
    std::string where;
    const std::string path = ModuleFile(fileName, where);
    if (path.empty()) {
        module.problem = QString::fromLocal8Bit(where.c_str());
        return module;
    }
    void *handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char *error = ::dlerror();
        module.problem = QString::fromLocal8Bit(error != nullptr ? error : path.c_str());
        return module;
    }
    // Never closed: the transports' code must outlive every transport.
    module.entry = reinterpret_cast<LandingPagesPublishEntry>(::dlsym(handle, LANDING_PAGES_PUBLISH_ENTRY_NAME));
    module.problem = QString::fromLocal8Bit(path.c_str());
    return module;
}

// The module of an address's protocol, loaded when first needed: an SFTP
// publish loads libssh2 and not curl's forty libraries.
const LoadedModule &ModuleFor(PublishAddress::Protocol protocol)
{
    if (protocol == PublishAddress::Protocol::Sftp) {
        static const LoadedModule sftp = Load(LANDING_PAGES_SFTP_MODULE);
        return sftp;
    }
    static const LoadedModule ftp = Load(LANDING_PAGES_FTP_MODULE);
    return ftp;
}

} // namespace

OpenedTransport OpenTransport(const PublishAddress &address, const TransportLogin &login)
{
    const LoadedModule &module = ModuleFor(address.Kind);
    std::unique_ptr<Transport> transport(module.entry != nullptr ? module.entry(&address, &login) : nullptr);
    if (transport == nullptr)
        return {Failure::Plain(QCoreApplication::translate("Publish", "cannot load the publishing module: %1")
                                   .arg(Escaped(module.problem))),
                nullptr};
    return {std::nullopt, std::move(transport)};
}
