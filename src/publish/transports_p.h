#pragma once

// The protocols, built into the publish module (and the tests of each)
// rather than the core: libcurl and libssh2 bring some twenty libraries of
// their own, and every start of the program would load them.

#include "publish/transport.h"

std::unique_ptr<Transport> MakeSftpTransport(const PublishAddress &address, const TransportLogin &login);
std::unique_ptr<Transport> MakeFtpTransport(const PublishAddress &address, const TransportLogin &login);
