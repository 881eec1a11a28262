/*
 * Declares a catalog message of one float, the glide-slope array's glide-path angle in degrees,
 * read and written through wireFields.
 */
#pragma once

#include "messages/CatalogNetMsg.h"

namespace Kelm
{

// Glide-path angle of the glide-slope array.
class NetMsgAntGsGlidePathAngle : public CatalogNetMsg<NetMsgAntGsGlidePathAngle>
{
public:
    static constexpr std::string_view ClassName = "NetMsgAntGsGlidePathAngle";

    void applyToScene();
    static SceneNumbers sceneNumbers(const NetMsgAntGsGlidePathAngle& self)
    {
        return SceneNumbers(ClassName).number("glide-path angle", self.glidePathAngleDeg);
    }
    std::string toString() const override;

    // std::tie binds the field itself, so reading the payload fills glidePathAngleDeg in place.
    static auto wireFields(auto& self) { return std::tie(self.glidePathAngleDeg); }

    float glidePathAngleDeg = 0; // degrees
};

} // namespace Kelm
