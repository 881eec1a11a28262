#pragma once

#include "messages/CatalogNetMsg.h"

#include <vector>

namespace Kelm
{

// The editor's whole set of wire scatterers, replacing the last one.
class NetMsgUpdateInWorldScatterersPolyline : public CatalogNetMsg<NetMsgUpdateInWorldScatterersPolyline>
{
public:
    static constexpr std::string_view ClassName = "NetMsgUpdateInWorldScatterersPolyline";

    bool toStream(NetMessengerStreamBuffer& buf) const override;
    // Prints the text form once the payload is read.
    bool fromStream(NetMessengerStreamBuffer& buf) override;
    void onMessageArrived() override;
    std::string toString() const override;

    // Per wire scatterer its segments, six floats each: two end points, world metres.
    std::vector<std::vector<float>> wires;
};

} // namespace Kelm
