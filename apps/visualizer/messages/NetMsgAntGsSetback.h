#pragma once

#include "messages/CatalogNetMsg.h"

namespace Kelm
{

// Setback of the glide-slope array.
class NetMsgAntGsSetback : public CatalogNetMsg<NetMsgAntGsSetback>
{
public:
    static constexpr std::string_view ClassName = "NetMsgAntGsSetback";

    void applyToScene();
    static SceneNumbers sceneNumbers(const NetMsgAntGsSetback& self)
    {
        return SceneNumbers(ClassName).number("setback", self.setback);
    }
    std::string toString() const override;

    static auto wireFields(auto& self) { return std::tie(self.setback); }

    float setback = 0; // its x is minus this, metres
};

} // namespace Kelm
