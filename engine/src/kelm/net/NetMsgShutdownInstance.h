#pragma once

#include "net/NetMsg.h"

namespace Kelm
{

// Ends the program. Reading it already asks the view to shut down, on the network thread, so
// the request holds even when the message itself is never delivered.
class NetMsgShutdownInstance : public NetMsg
{
public:
    static constexpr std::string_view ClassName = "NetMsgShutdownInstance";
    static std::unique_ptr<NetMsg> New(NetMessengerStreamBuffer& buf);

    std::string getClassName() const override;
    bool fromStream(NetMessengerStreamBuffer& buf) override;
    void onMessageArrived() override;
};

} // namespace Kelm
