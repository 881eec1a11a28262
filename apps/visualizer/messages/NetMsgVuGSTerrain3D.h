#pragma once

#include "math/VectorT.h"
#include "messages/CatalogNetMsg.h"

#include <cstdint>
#include <vector>

namespace Kelm
{

// The glide-slope mode's terrain as a grid of points, row after row.
class NetMsgVuGSTerrain3D : public CatalogNetMsg<NetMsgVuGSTerrain3D>
{
public:
    static constexpr std::string_view ClassName = "NetMsgVuGSTerrain3D";

    bool toStream(NetMessengerStreamBuffer& buf) const override;
    bool fromStream(NetMessengerStreamBuffer& buf) override;
    void onMessageArrived() override;

    std::uint32_t rows = 0;
    std::uint32_t cols = 0;
    // rows rows of cols points; empty when the grid has no point.
    std::vector<std::vector<VectorT<double>>> terrain;
};

} // namespace Kelm
