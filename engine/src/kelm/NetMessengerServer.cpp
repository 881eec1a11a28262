/*
 * New wraps the protected constructor in a unique_ptr, the only way callers outside the class can
 * make a server.
 */
#include "NetMessengerServer.h"

namespace Kelm
{

std::unique_ptr<NetMessengerServer> NetMessengerServer::New()
{
    return std::unique_ptr<NetMessengerServer>(new NetMessengerServer());
}

NetMessengerServer::~NetMessengerServer() = default;

void NetMessengerServer::processReceivedNetMsgs() {}

} // namespace Kelm
