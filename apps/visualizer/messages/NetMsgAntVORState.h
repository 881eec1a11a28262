/*
 * Carries the VOR site as six floats: north and east position, antenna height, ground elevation,
 * and counterpoise height and radius. wireFields writes them in declaration order and sceneNumbers
 * labels each one. applyToScene uses half the radius as the horizontal scale of both base and
 * antenna and lifts the site by the ground value.
 */
#pragma once

#include "messages/CatalogNetMsg.h"

namespace Kelm
{

// The VOR site.
class NetMsgAntVORState : public CatalogNetMsg<NetMsgAntVORState>
{
public:
    static constexpr std::string_view ClassName = "NetMsgAntVORState";

    void applyToScene();
    static SceneNumbers sceneNumbers(const NetMsgAntVORState& self)
    {
        return SceneNumbers(ClassName)
            .number("North", self.north)
            .number("East", self.east)
            .number("Height", self.height)
            .number("Ground", self.ground)
            .number("Cps Height", self.cpsHeight)
            .number("Cps Radius", self.cpsRadius);
    }
    std::string toString() const override;

    static auto wireFields(auto& self)
    {
        return std::tie(self.north, self.east, self.height, self.ground, self.cpsHeight, self.cpsRadius);
    }

    float north = 0;     // y, metres
    float east = 0;      // x, metres
    float height = 0;    // antenna height
    float ground = 0;    // ground elevation
    float cpsHeight = 0; // counterpoise height
    float cpsRadius = 0; // counterpoise radius
};

} // namespace Kelm
