#pragma once

#include "messages/CatalogNetMsg.h"
#include "messages/PlateScatterer.h"

#include <cstdint>
#include <vector>

namespace Kelm
{

// The editor's whole set of plate scatterers (buildings, hangars), replacing the last one.
class NetMsgUpdateInWorldScatterers : public CatalogNetMsg<NetMsgUpdateInWorldScatterers>
{
public:
    static constexpr std::string_view ClassName = "NetMsgUpdateInWorldScatterers";

    bool toStream(NetMessengerStreamBuffer& buf) const override;
    // Prints the text form once the payload is read.
    bool fromStream(NetMessengerStreamBuffer& buf) override;
    void onMessageArrived() override;
    std::string toString() const override;

    std::vector<PlateScatterer> scatterers;
    std::vector<std::uint32_t> selectedScatterers; // scatterer indices
};

} // namespace Kelm
