/*
 * One float of runway heading in degrees, sent alone as the message's wire field, applied by
 * applyToScene and reported with a bound by sceneNumbers.
 */
#pragma once

#include "messages/CatalogNetMsg.h"

namespace Kelm
{

// Runway heading.
class NetMsgRunwayHeading : public CatalogNetMsg<NetMsgRunwayHeading>
{
public:
    static constexpr std::string_view ClassName = "NetMsgRunwayHeading";

    void applyToScene();
    static SceneNumbers sceneNumbers(const NetMsgRunwayHeading& self);
    std::string toString() const override;

    // headingDeg is the only field sent.
    static auto wireFields(auto& self) { return std::tie(self.headingDeg); }

    float headingDeg = 0; // degrees
};

} // namespace Kelm
