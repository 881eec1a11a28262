#pragma once

#include "messages/CatalogNetMsg.h"

namespace Kelm
{

// The editor asks whether the flight-path ribbons are shown.
class NetMsgGetFlightPathVisibility : public CatalogNetMsg<NetMsgGetFlightPathVisibility>
{
public:
    static constexpr std::string_view ClassName = "NetMsgGetFlightPathVisibility";

    void onMessageArrived() override;
    std::string toString() const override;
};

} // namespace Kelm
