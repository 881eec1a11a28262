/*
 * Serialises a generic message as its class name string alone; both stream methods report success
 * whatever the buffer holds, and the arrival handler only prints an error.
 */
#include "net/NetMsgGeneric.h"

#include "net/NetMessengerStreamBuffer.h"

#include <iostream>

namespace Kelm
{

std::unique_ptr<NetMsg> NetMsgGeneric::New(NetMessengerStreamBuffer& buf)
{
    return newNetMsgFromStream<NetMsgGeneric>(buf);
}

std::string NetMsgGeneric::getClassName() const { return std::string(ClassName); }

bool NetMsgGeneric::toStream(NetMessengerStreamBuffer& buf) const
{
    buf << genericClassName;
    return true;
}

bool NetMsgGeneric::fromStream(NetMessengerStreamBuffer& buf)
{
    // Only the name is read; the named class's own payload follows it in the buffer.
    buf >> genericClassName;
    return true;
}

void NetMsgGeneric::onMessageArrived()
{
    std::cout << "ERROR: NetMsgGeneric::onMessageArrived() should not be called,\n"
              << "   a non generic message should be created from the string within the ...\n";
}

std::string NetMsgGeneric::toString() const
{
    return NetMsg::toString() + "   Payload: '" + genericClassName + "'...\n";
}

} // namespace Kelm
