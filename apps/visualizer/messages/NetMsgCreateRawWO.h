#pragma once

#include "messages/CatalogLimits.h"
#include "messages/CatalogNetMsg.h"

#include <vector>

namespace Kelm
{

// Raw plates to drop into the world.
class NetMsgCreateRawWO : public CatalogNetMsg<NetMsgCreateRawWO>
{
public:
    static constexpr std::string_view ClassName = "NetMsgCreateRawWO";

    void onMessageArrived() override;
    std::string toString() const override;

    static auto wireFields(auto& self) { return std::tie(self.floats); }
    static bool withinLimits(const NetMsgCreateRawWO& self) { return floatPointsWithinLimit(self); }

    std::vector<float> floats; // plate corners, 12 per plate; left-over floats are ignored
};

} // namespace Kelm
