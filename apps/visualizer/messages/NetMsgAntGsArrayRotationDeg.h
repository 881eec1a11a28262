/*
 * Declares a catalog message of one float, the array rotation in degrees, used for its wire
 * payload, its scene numbers and its text.
 */
#pragma once

#include "messages/CatalogNetMsg.h"

namespace Kelm
{

// Rotation of the glide-slope array.
class NetMsgAntGsArrayRotationDeg : public CatalogNetMsg<NetMsgAntGsArrayRotationDeg>
{
public:
    static constexpr std::string_view ClassName = "NetMsgAntGsArrayRotationDeg";

    void applyToScene();
    static SceneNumbers sceneNumbers(const NetMsgAntGsArrayRotationDeg& self)
    {
        return SceneNumbers(ClassName).number("rotation", self.rotationDeg);
    }
    std::string toString() const override;

    // std::tie binds the field itself, so reading fills rotationDeg in place and writing sends it
    // as the single payload value.
    static auto wireFields(auto& self) { return std::tie(self.rotationDeg); }

    float rotationDeg = 0; // degrees
};

} // namespace Kelm
