#pragma once

#include "net/NetMsg.h"

#include <cstdint>

namespace Kelm
{

// The answer to a world-object creation request: the id of the new world object.
class NetMsgCreateWOReply : public NetMsg
{
public:
    static constexpr std::string_view ClassName = "NetMsgCreateWOReply";
    static std::unique_ptr<NetMsg> New(NetMessengerStreamBuffer& buf);

    NetMsgCreateWOReply() = default;
    explicit NetMsgCreateWOReply(std::uint32_t woID) : woID(woID) {}

    std::string getClassName() const override;
    bool toStream(NetMessengerStreamBuffer& buf) const override;
    bool fromStream(NetMessengerStreamBuffer& buf) override;
    void onMessageArrived() override;
    std::string toString() const override;

    std::uint32_t getWOID() const { return woID; }

private:
    std::uint32_t woID = 0;
};

} // namespace Kelm
