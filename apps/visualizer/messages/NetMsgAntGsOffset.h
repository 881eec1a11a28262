#pragma once

#include "messages/CatalogNetMsg.h"

namespace Kelm
{

// Lateral offset of the glide-slope array.
class NetMsgAntGsOffset : public CatalogNetMsg<NetMsgAntGsOffset>
{
public:
    static constexpr std::string_view ClassName = "NetMsgAntGsOffset";

    void applyToScene();
    static SceneNumbers sceneNumbers(const NetMsgAntGsOffset& self)
    {
        return SceneNumbers(ClassName).number("offset", self.offset);
    }
    std::string toString() const override;

    static auto wireFields(auto& self) { return std::tie(self.offset); }

    float offset = 0; // its y, metres
};

} // namespace Kelm
