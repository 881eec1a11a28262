#pragma once

#include "messages/CatalogNetMsg.h"

namespace Kelm
{

// The editor removes every flight-path ribbon.
class NetMsgClearFlightPathSegments : public CatalogNetMsg<NetMsgClearFlightPathSegments>
{
public:
    static constexpr std::string_view ClassName = "NetMsgClearFlightPathSegments";

    void onMessageArrived() override;
    std::string toString() const override;
};

} // namespace Kelm
