// The publish module's one entry point: the transport for an address.

#include "publish/transports_p.h"

#include "publishmodule.h"

// Builds the transport that the address's protocol calls for and releases it as a raw pointer, so
// the caller must take ownership, as OpenTransport does with a unique_ptr.
extern "C" __attribute__((visibility("default"))) Transport *LandingPagesOpenTransport(const PublishAddress *address,
                                                                                       const TransportLogin *login)
{
    switch (address->Kind) {
    case PublishAddress::Protocol::Sftp:
        return MakeSftpTransport(*address, *login).release();
    // FTPS and FTP share one transport, which can still tell them apart by the Kind in the address
    // it receives.
    case PublishAddress::Protocol::Ftps:
    case PublishAddress::Protocol::Ftp:
        return MakeFtpTransport(*address, *login).release();
    }
    return nullptr;
}
