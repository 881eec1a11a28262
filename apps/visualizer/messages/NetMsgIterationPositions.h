#pragma once

#include "math/VectorT.h"
#include "messages/CatalogNetMsg.h"

#include <cstdint>
#include <vector>

namespace Kelm
{

// One group of marker positions; every position of the group gets the group's arrows, discs
// and line markers.
struct IterationGroup
{
    std::vector<Vector> positions; // world metres
    std::vector<float> arrowAnglesDeg;
    std::vector<float> discHeights; // metres
    std::vector<float> lineHeights; // metres
};

// Groups of positions to mark in the scene, one of them highlighted.
class NetMsgIterationPositions : public CatalogNetMsg<NetMsgIterationPositions>
{
public:
    static constexpr std::string_view ClassName = "NetMsgIterationPositions";

    bool toStream(NetMessengerStreamBuffer& buf) const override;
    bool fromStream(NetMessengerStreamBuffer& buf) override;
    void onMessageArrived() override;
    std::string toString() const override;

    std::uint32_t highlightedGroup = 0;
    std::vector<IterationGroup> groups;
};

} // namespace Kelm
