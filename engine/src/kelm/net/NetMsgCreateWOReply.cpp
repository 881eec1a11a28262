/*
 * Answers a cube-creation request with the created world object's id, which forms the whole
 * payload; on arrival it only prints itself.
 */
#include "net/NetMsgCreateWOReply.h"

#include "net/NetMessengerStreamBuffer.h"

#include <iostream>

namespace Kelm
{

std::unique_ptr<NetMsg> NetMsgCreateWOReply::New(NetMessengerStreamBuffer& buf)
{
    return newNetMsgFromStream<NetMsgCreateWOReply>(buf);
}

std::string NetMsgCreateWOReply::getClassName() const { return std::string(ClassName); }

// fromStream must read back exactly this one value, or the payload length and the reads would
// disagree.
bool NetMsgCreateWOReply::toStream(NetMessengerStreamBuffer& buf) const
{
    buf << woID;
    return true;
}

bool NetMsgCreateWOReply::fromStream(NetMessengerStreamBuffer& buf)
{
    buf >> woID;
    return true;
}

void NetMsgCreateWOReply::onMessageArrived() { std::cout << "Message has arrived... " << toString() << "\n"; }

std::string NetMsgCreateWOReply::toString() const
{
    return NetMsg::toString() + "   Payload: " + std::to_string(woID) + "...\n";
}

} // namespace Kelm
