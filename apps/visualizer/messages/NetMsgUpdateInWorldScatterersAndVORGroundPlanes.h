#pragma once

#include "messages/CatalogNetMsg.h"
#include "messages/PlateScatterer.h"

#include <cstdint>
#include <vector>

namespace Kelm
{

// The editor's whole set of plate scatterers with the VOR ground plane under each, replacing the
// last one. On the wire every plate ends with a ground height; each scatterer keeps its smallest.
class NetMsgUpdateInWorldScatterersAndVORGroundPlanes
    : public CatalogNetMsg<NetMsgUpdateInWorldScatterersAndVORGroundPlanes>
{
public:
    static constexpr std::string_view ClassName = "NetMsgUpdateInWorldScatterersAndVORGroundPlanes";

    bool toStream(NetMessengerStreamBuffer& buf) const override;
    // Prints the text form once the payload is read.
    bool fromStream(NetMessengerStreamBuffer& buf) override;
    void onMessageArrived() override;
    std::string toString() const override;

    std::vector<PlateScatterer> scatterers;
    std::vector<std::uint32_t> selectedScatterers; // scatterer indices
};

} // namespace Kelm
