#pragma once

#include "messages/CatalogNetMsg.h"

namespace Kelm
{

// The editor sweeps a fan of reflection rays from the localizer clearance array.
class NetMsgSweepFlightPathReflections : public CatalogNetMsg<NetMsgSweepFlightPathReflections>
{
public:
    static constexpr std::string_view ClassName = "NetMsgSweepFlightPathReflections";

    void applyToScene();
    static SceneNumbers sceneNumbers(const NetMsgSweepFlightPathReflections& self)
    {
        return SceneNumbers(ClassName).number("width", self.widthDeg);
    }
    std::string toString() const override;

    static auto wireFields(auto& self) { return std::tie(self.widthDeg); }

    float widthDeg = 0; // full opening angle of the fan, degrees
};

} // namespace Kelm
