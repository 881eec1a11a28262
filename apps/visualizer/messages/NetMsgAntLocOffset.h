/*
 * Carries a lateral offset in metres for each localizer array. wireFields writes course then
 * clearance, so a course offset of 12.5 with clearance 0 goes out as those two floats in that
 * order.
 */
#pragma once

#include "messages/CatalogNetMsg.h"

namespace Kelm
{

// Lateral offset (y) of each localizer array.
class NetMsgAntLocOffset : public CatalogNetMsg<NetMsgAntLocOffset>
{
public:
    static constexpr std::string_view ClassName = "NetMsgAntLocOffset";

    void applyToScene();
    static SceneNumbers sceneNumbers(const NetMsgAntLocOffset& self)
    {
        return SceneNumbers(ClassName).number("course offset", self.course).number("clearance offset", self.clearance);
    }
    std::string toString() const override;

    static auto wireFields(auto& self) { return std::tie(self.course, self.clearance); }

    float course = 0;    // metres
    float clearance = 0; // metres
};

} // namespace Kelm
