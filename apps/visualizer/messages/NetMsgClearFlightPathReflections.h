#pragma once

#include "messages/CatalogNetMsg.h"

namespace Kelm
{

// The editor removes the swept reflection rays.
class NetMsgClearFlightPathReflections : public CatalogNetMsg<NetMsgClearFlightPathReflections>
{
public:
    static constexpr std::string_view ClassName = "NetMsgClearFlightPathReflections";

    void onMessageArrived() override;
    std::string toString() const override;
};

} // namespace Kelm
