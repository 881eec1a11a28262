#pragma once

#include "messages/CatalogLimits.h"
#include "messages/CatalogNetMsg.h"

#include <vector>

namespace Kelm
{

// Despite its name, raw plates to drop into the world, as NetMsgCreateRawWO.
class NetMsgSwitchCameraMode : public CatalogNetMsg<NetMsgSwitchCameraMode>
{
public:
    static constexpr std::string_view ClassName = "NetMsgSwitchCameraMode";

    void onMessageArrived() override;
    std::string toString() const override;

    static auto wireFields(auto& self) { return std::tie(self.floats); }
    static bool withinLimits(const NetMsgSwitchCameraMode& self) { return floatPointsWithinLimit(self); }

    std::vector<float> floats; // plate corners, 12 per plate; left-over floats are ignored
};

} // namespace Kelm
