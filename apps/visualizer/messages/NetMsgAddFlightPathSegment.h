#pragma once

#include "messages/CatalogNetMsg.h"

#include <vector>

namespace Kelm
{

// One flight path to draw as a ribbon: its points, x, y, z each, in world metres. On the wire
// the count is of floats, so it must be a multiple of 3.
class NetMsgAddFlightPathSegment : public CatalogNetMsg<NetMsgAddFlightPathSegment>
{
public:
    static constexpr std::string_view ClassName = "NetMsgAddFlightPathSegment";

    bool toStream(NetMessengerStreamBuffer& buf) const override;
    bool fromStream(NetMessengerStreamBuffer& buf) override;
    void onMessageArrived() override;
    std::string toString() const override;

    std::vector<float> floats;
};

} // namespace Kelm
