#pragma once

#include "messages/CatalogLimits.h"
#include "messages/CatalogNetMsg.h"

#include <vector>

namespace Kelm
{

// Element layout of the localizer arrays: the course array's elements, then the clearance
// array's, each x, y, z relative to its array. On the wire each list is counted in elements.
class NetMsgAntLocElementPositions : public CatalogNetMsg<NetMsgAntLocElementPositions>
{
public:
    static constexpr std::string_view ClassName = "NetMsgAntLocElementPositions";

    void applyToScene();
    static SceneNumbers sceneNumbers(const NetMsgAntLocElementPositions& self)
    {
        return SceneNumbers(ClassName).points("course element", self.courseElements).points("clearance element", self.clearanceElements);
    }
    std::string toString() const override;

    static auto wireFields(auto& self)
    {
        return std::make_tuple(countedPoints(self.courseElements), countedPoints(self.clearanceElements));
    }
    static bool withinLimits(const NetMsgAntLocElementPositions& self)
    {
        return withinCatalogLimit(ClassName, (self.courseElements.size() + self.clearanceElements.size()) / 3,
                                  "antenna elements", CatalogLimits::MaxObjects);
    }

    std::vector<float> courseElements; // three floats per element
    std::vector<float> clearanceElements;
};

} // namespace Kelm
