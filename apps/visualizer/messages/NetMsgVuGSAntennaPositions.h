#pragma once

#include "messages/CatalogNetMsg.h"

#include <array>
#include <vector>

namespace Kelm
{

// The three elements of the glide-slope-mode array.
class NetMsgVuGSAntennaPositions : public CatalogNetMsg<NetMsgVuGSAntennaPositions>
{
public:
    static constexpr std::string_view ClassName = "NetMsgVuGSAntennaPositions";

    void applyToScene();
    static SceneNumbers sceneNumbers(const NetMsgVuGSAntennaPositions& self)
    {
        return SceneNumbers(ClassName)
            .points("element", self.elementPositions)
            .points("element relative to the second", relativeToTheSecond(self.elementPositions));
    }
    // x and y of the elements less those of the second element; the heights as they are.
    static std::vector<float> relativeToTheSecond(const std::array<float, 9>& xyz);

    static auto wireFields(auto& self) { return std::tie(self.elementPositions); }

    std::array<float, 9> elementPositions{}; // x0, y0, z0 .. x2, y2, z2: x and y in the world, z relative to the array
};

} // namespace Kelm
