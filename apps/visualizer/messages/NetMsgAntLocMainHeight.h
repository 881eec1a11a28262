/*
 * Carries the main height in metres of the course and clearance localizer arrays, written on the
 * wire as course then clearance. applyToScene resizes and recentres the arrays, and sceneNumbers
 * labels both values for checking.
 */
#pragma once

#include "messages/CatalogNetMsg.h"

namespace Kelm
{

// Main height (mast height) of each localizer array.
class NetMsgAntLocMainHeight : public CatalogNetMsg<NetMsgAntLocMainHeight>
{
public:
    static constexpr std::string_view ClassName = "NetMsgAntLocMainHeight";

    void applyToScene();
    static SceneNumbers sceneNumbers(const NetMsgAntLocMainHeight& self)
    {
        return SceneNumbers(ClassName).number("course height", self.course).number("clearance height", self.clearance);
    }
    std::string toString() const override;

    static auto wireFields(auto& self) { return std::tie(self.course, self.clearance); }

    float course = 0;    // metres
    float clearance = 0; // metres
};

} // namespace Kelm
