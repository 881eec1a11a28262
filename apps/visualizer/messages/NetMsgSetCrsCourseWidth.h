/*
 * One float of course width in degrees, sent alone as the message's wire field, applied by
 * applyToScene and reported by sceneNumbers.
 */
#pragma once

#include "messages/CatalogNetMsg.h"

namespace Kelm
{

// Course width of the reflection-ray sweep.
class NetMsgSetCrsCourseWidth : public CatalogNetMsg<NetMsgSetCrsCourseWidth>
{
public:
    static constexpr std::string_view ClassName = "NetMsgSetCrsCourseWidth";

    void applyToScene();
    static SceneNumbers sceneNumbers(const NetMsgSetCrsCourseWidth& self)
    {
        // Passes no largest value, so the course width is reported without a bound.
        return SceneNumbers(ClassName).number("course width", self.courseWidthDeg);
    }
    std::string toString() const override;

    static auto wireFields(auto& self) { return std::tie(self.courseWidthDeg); }

    float courseWidthDeg = 0; // degrees
};

} // namespace Kelm
