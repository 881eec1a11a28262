#pragma once

#include "messages/CatalogNetMsg.h"

#include <array>

namespace Kelm
{

// The three elements of the glide-slope-mode array.
class NetMsgVuGSAntennaPositions : public CatalogNetMsg<NetMsgVuGSAntennaPositions>
{
public:
    static constexpr std::string_view ClassName = "NetMsgVuGSAntennaPositions";

    void onMessageArrived() override;

    static auto wireFields(auto& self) { return std::tie(self.elementPositions); }

    std::array<float, 9> elementPositions{}; // x0, y0, z0 .. x2, y2, z2: x and y in the world, z relative to the array
};

} // namespace Kelm
