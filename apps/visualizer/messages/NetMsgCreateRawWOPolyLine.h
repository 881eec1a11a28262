#pragma once

#include "messages/CatalogLimits.h"
#include "messages/CatalogNetMsg.h"

#include <vector>

namespace Kelm
{

// A raw polyline to drop into the world.
class NetMsgCreateRawWOPolyLine : public CatalogNetMsg<NetMsgCreateRawWOPolyLine>
{
public:
    static constexpr std::string_view ClassName = "NetMsgCreateRawWOPolyLine";

    void onMessageArrived() override;
    std::string toString() const override;

    static auto wireFields(auto& self) { return std::tie(self.floats); }
    static bool withinLimits(const NetMsgCreateRawWOPolyLine& self) { return floatPointsWithinLimit(self); }

    std::vector<float> floats; // points, x, y, z each; left-over floats are ignored
};

} // namespace Kelm
