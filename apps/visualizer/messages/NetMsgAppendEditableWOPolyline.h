#pragma once

#include "messages/CatalogLimits.h"
#include "messages/CatalogNetMsg.h"

#include <vector>

namespace Kelm
{

// A wire polyline the editor draws while editing a wire scatterer.
class NetMsgAppendEditableWOPolyline : public CatalogNetMsg<NetMsgAppendEditableWOPolyline>
{
public:
    static constexpr std::string_view ClassName = "NetMsgAppendEditableWOPolyline";

    void onMessageArrived() override;
    std::string toString() const override;

    static auto wireFields(auto& self) { return std::tie(self.floats); }
    static bool withinLimits(const NetMsgAppendEditableWOPolyline& self) { return floatPointsWithinLimit(self); }

    std::vector<float> floats; // points, x, y, z each; left-over floats are ignored
};

} // namespace Kelm
