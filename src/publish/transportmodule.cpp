// A publish module's one entry point: the transport for an address of the
// protocols it was built for (LANDING_PAGES_TRANSPORT_SFTP or _FTP); none for
// another.

#include "publish/transports_p.h"

#include "publishmodule.h"

extern "C" __attribute__((visibility("default"))) Transport *LandingPagesOpenTransport(const PublishAddress *address,
                                                                                       const TransportLogin *login)
{
    switch (address->Kind) {
    case PublishAddress::Protocol::Sftp:
#ifdef LANDING_PAGES_TRANSPORT_SFTP
        return MakeSftpTransport(*address, *login).release();
#else
        break;
#endif
    case PublishAddress::Protocol::Ftps:
    case PublishAddress::Protocol::Ftp:
#ifdef LANDING_PAGES_TRANSPORT_FTP
        return MakeFtpTransport(*address, *login).release();
#else
        break;
#endif
    }
    return nullptr;
}
