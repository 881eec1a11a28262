#pragma once

#include "messages/CatalogNetMsg.h"

namespace Kelm
{

// Setback of each localizer array from the runway's end.
class NetMsgAntLocSetback : public CatalogNetMsg<NetMsgAntLocSetback>
{
public:
    static constexpr std::string_view ClassName = "NetMsgAntLocSetback";

    void applyToScene();
    static SceneNumbers sceneNumbers(const NetMsgAntLocSetback& self)
    {
        return SceneNumbers(ClassName).number("course setback", self.course).number("clearance setback", self.clearance);
    }
    std::string toString() const override;

    static auto wireFields(auto& self) { return std::tie(self.course, self.clearance); }

    float course = 0;    // metres
    float clearance = 0; // metres
};

} // namespace Kelm
