#pragma once

#include "messages/CatalogLimits.h"
#include "messages/CatalogNetMsg.h"

#include <vector>

namespace Kelm
{

// Element layout of the glide-slope array: its course elements, then its clearance elements,
// each x, y, z relative to the array. On the wire each list is counted in elements.
class NetMsgAntGsElementPositions : public CatalogNetMsg<NetMsgAntGsElementPositions>
{
public:
    static constexpr std::string_view ClassName = "NetMsgAntGsElementPositions";

    void applyToScene();
    static SceneNumbers sceneNumbers(const NetMsgAntGsElementPositions& self)
    {
        return SceneNumbers(ClassName).points("course element", self.courseElements).points("clearance element", self.clearanceElements);
    }
    std::string toString() const override;

    static auto wireFields(auto& self)
    {
        return std::make_tuple(countedPoints(self.courseElements), countedPoints(self.clearanceElements));
    }
    static bool withinLimits(const NetMsgAntGsElementPositions& self)
    {
        return withinCatalogLimit(ClassName, (self.courseElements.size() + self.clearanceElements.size()) / 3,
                                  "antenna elements", CatalogLimits::MaxObjects);
    }

    std::vector<float> courseElements; // three floats per element
    std::vector<float> clearanceElements;
};

} // namespace Kelm
