/*
 * One float of magnetic variation in degrees, sent alone as the message's wire field and reported
 * as a labelled scene number.
 */
#pragma once

#include "messages/CatalogNetMsg.h"

namespace Kelm
{

// The site's magnetic variation.
class NetMsgMagVar : public CatalogNetMsg<NetMsgMagVar>
{
public:
    static constexpr std::string_view ClassName = "NetMsgMagVar";

    void applyToScene();
    // Passes no largest value, unlike the runway length, width and heading messages.
    static SceneNumbers sceneNumbers(const NetMsgMagVar& self)
    {
        return SceneNumbers(ClassName).number("magnetic variation", self.magVarDeg);
    }
    std::string toString() const override;

    static auto wireFields(auto& self) { return std::tie(self.magVarDeg); }

    float magVarDeg = 0; // degrees
};

} // namespace Kelm
