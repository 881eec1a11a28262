/*
 * The shutdown message has no payload. Reading it ignores the stream and reports success, and its
 * arrival prints its text form to standard output.
 */
#include "NetMsgShutdownInstance.h"

#include <iostream>

namespace Kelm
{

std::unique_ptr<NetMsg> NetMsgShutdownInstance::New(NetMessengerStreamBuffer& buf)
{
    return newNetMsgFromStream<NetMsgShutdownInstance>(buf);
}

std::string NetMsgShutdownInstance::getClassName() const { return std::string(ClassName); }

bool NetMsgShutdownInstance::fromStream(NetMessengerStreamBuffer&) { return true; }

void NetMsgShutdownInstance::onMessageArrived()
{
    std::cout << "Message has arrived... " << toString() << "\n";
}

} // namespace Kelm
