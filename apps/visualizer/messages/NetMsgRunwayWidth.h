/*
 * One float of runway width in metres, sent alone as the message's wire field, applied by
 * applyToScene and reported by sceneNumbers.
 */
#pragma once

#include "messages/CatalogNetMsg.h"
#include "scene/WORunway.h"

namespace Kelm
{

// Runway width.
class NetMsgRunwayWidth : public CatalogNetMsg<NetMsgRunwayWidth>
{
public:
    static constexpr std::string_view ClassName = "NetMsgRunwayWidth";

    void applyToScene();
    static SceneNumbers sceneNumbers(const NetMsgRunwayWidth& self)
    {
        // The reported width is bounded by WORunway::LargestWidth.
        return SceneNumbers(ClassName).number("width", self.width, WORunway::LargestWidth);
    }
    std::string toString() const override;

    static auto wireFields(auto& self) { return std::tie(self.width); }

    float width = 0; // metres
};

} // namespace Kelm
