#pragma once

// The protocols, each built into a publish module of its own (and the
// tests of each) rather than the core: libssh2 and libcurl bring a few and
// some forty libraries of their own, and every start of the program would
// load them.

#include "publish/transport.h"

std::unique_ptr<Transport> MakeSftpTransport(const PublishAddress &address, const TransportLogin &login);
std::unique_ptr<Transport> MakeFtpTransport(const PublishAddress &address, const TransportLogin &login);
