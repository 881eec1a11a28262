/*
 * Carries one rotation in radians for each localizer array. wireFields sends course then
 * clearance, sceneNumbers labels both values under the class name, and applyToScene turns the
 * arrays.
 */
#pragma once

#include "messages/CatalogNetMsg.h"

namespace Kelm
{

// Rotation of each localizer array about the vertical axis.
class NetMsgAntLocArrayRot : public CatalogNetMsg<NetMsgAntLocArrayRot>
{
public:
    static constexpr std::string_view ClassName = "NetMsgAntLocArrayRot";

    void applyToScene();
    static SceneNumbers sceneNumbers(const NetMsgAntLocArrayRot& self)
    {
        return SceneNumbers(ClassName).number("course rotation", self.course).number("clearance rotation", self.clearance);
    }
    std::string toString() const override;

    // The tie order is the wire order: course first, then clearance.
    static auto wireFields(auto& self) { return std::tie(self.course, self.clearance); }

    float course = 0;    // radians
    float clearance = 0; // radians
};

} // namespace Kelm
