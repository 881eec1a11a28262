#pragma once

#include "net/NetMsgID.h"

#include <memory>
#include <string>
#include <string_view>

namespace Kelm
{

class NetMessengerServerSession;
class NetMessengerStreamBuffer;

// Base of every message exchanged with the editor. On the wire a message is an 8-byte header
// (type code, payload length, both big-endian u32) followed by the payload its class writes.
class NetMsg
{
public:
    static constexpr std::string_view ClassName = "NetMsg";
    static std::unique_ptr<NetMsg> New(NetMessengerStreamBuffer& buf);

    NetMsg() = default;
    virtual ~NetMsg();
    NetMsg(const NetMsg&) = delete;
    NetMsg& operator=(const NetMsg&) = delete;

    virtual std::string getClassName() const;
    // The registered type code of the class name; 0 for a class that is not registered.
    virtual NetMsgID getNetMsgID() const;
    // The buffer must be empty: writes header and payload, then fills in the payload length.
    virtual bool toStreamWithHeader(NetMessengerStreamBuffer& buf) const;
    virtual bool toStream(NetMessengerStreamBuffer& buf) const;
    // False means the payload is unusable and the message is dropped.
    virtual bool fromStream(NetMessengerStreamBuffer& buf);
    virtual void onMessageArrived();
    virtual std::string toString() const;
    // Answers on the connection this message came in on; false when there is none (UDP, local).
    virtual bool reply(std::shared_ptr<NetMsg> msg);

    void setSession(std::shared_ptr<NetMessengerServerSession> s);
    bool hasSession() const { return session != nullptr; }

private:
    std::shared_ptr<NetMessengerServerSession> session;
};

// The factory every message class registers: construct, read the payload, and give null when
// the class refuses what it read.
template <typename T>
std::unique_ptr<NetMsg> newNetMsgFromStream(NetMessengerStreamBuffer& buf)
{
    auto msg = std::make_unique<T>();
    if (!msg->fromStream(buf))
        return nullptr;
    return msg;
}

} // namespace Kelm
