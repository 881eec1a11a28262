#pragma once

#include "messages/CatalogNetMsg.h"

namespace Kelm
{

// The editor shows or hides the flight-path ribbons, whichever they are not.
class NetMsgToggleFlightPathVisibility : public CatalogNetMsg<NetMsgToggleFlightPathVisibility>
{
public:
    static constexpr std::string_view ClassName = "NetMsgToggleFlightPathVisibility";

    void onMessageArrived() override;
    std::string toString() const override;
};

} // namespace Kelm
