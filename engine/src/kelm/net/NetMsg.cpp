/*
 * Gives every message its default behaviour: the type code comes from looking up the class name in
 * ManagerSerializableNetMsgMap, the header is written around the subclass payload, and replies go
 * through the session stored by setSession.
 */
#include "net/NetMsg.h"

#include "net/ManagerSerializableNetMsgMap.h"
#include "net/NetMessengerServerSession.h"
#include "net/NetMessengerStreamBuffer.h"

namespace Kelm
{

std::unique_ptr<NetMsg> NetMsg::New(NetMessengerStreamBuffer& buf) { return newNetMsgFromStream<NetMsg>(buf); }

NetMsg::~NetMsg() = default;

std::string NetMsg::getClassName() const { return std::string(ClassName); }

NetMsgID NetMsg::getNetMsgID() const
{
    return ManagerSerializableNetMsgMap::getNetMsgIDFromClassName(getClassName());
}

// finalizeHeader overwrites offset 4, so the placeholder must take exactly those four bytes ahead
// of the payload.
bool NetMsg::toStreamWithHeader(NetMessengerStreamBuffer& buf) const
{
    buf << getNetMsgID();
    buf << std::uint32_t{1}; // replaced by the payload length below
    toStream(buf);
    buf.finalizeHeader();
    return true;
}

bool NetMsg::toStream(NetMessengerStreamBuffer&) const { return true; }

bool NetMsg::fromStream(NetMessengerStreamBuffer&) { return true; }

void NetMsg::onMessageArrived() {}

std::string NetMsg::toString() const
{
    return "NetMsg:\n   Specific Subclass is: '" + getClassName() + "', NetMsgID is " +
           std::to_string(getNetMsgID()) + "\n";
}

bool NetMsg::reply(std::shared_ptr<NetMsg> msg)
{
    if (!session)
        return false;
    return session->sendMsg(std::move(msg));
}

void NetMsg::setSession(std::shared_ptr<NetMessengerServerSession> s) { session = std::move(s); }

} // namespace Kelm
