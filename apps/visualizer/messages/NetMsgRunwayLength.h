/*
 * One float of runway length in metres, sent alone as the message's wire field, applied by
 * applyToScene and reported by sceneNumbers.
 */
#pragma once

#include "messages/CatalogNetMsg.h"
#include "scene/WORunway.h"

namespace Kelm
{

// Runway length.
class NetMsgRunwayLength : public CatalogNetMsg<NetMsgRunwayLength>
{
public:
    static constexpr std::string_view ClassName = "NetMsgRunwayLength";

    void applyToScene();
    static SceneNumbers sceneNumbers(const NetMsgRunwayLength& self)
    {
        // The reported length is bounded by WORunway::LargestLength.
        return SceneNumbers(ClassName).number("length", self.length, WORunway::LargestLength);
    }
    std::string toString() const override;

    static auto wireFields(auto& self) { return std::tie(self.length); }

    float length = 0; // metres
};

} // namespace Kelm
