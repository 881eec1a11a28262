#pragma once

#include "messages/CatalogNetMsg.h"

#include <cstddef>
#include <cstdint>

namespace Kelm
{

// The editor moves the selection highlight to one scatterer.
class NetMsgCurrentScattererSelected : public CatalogNetMsg<NetMsgCurrentScattererSelected>
{
public:
    static constexpr std::string_view ClassName = "NetMsgCurrentScattererSelected";

    void onMessageArrived() override;
    std::string toString() const override;

    static auto wireFields(auto& self) { return std::tie(self.scattererIndex); }

    std::uint32_t scattererIndex = 0;
    // Not on the wire: the number of iteration marker groups shown, which the text form names.
    std::size_t markerGroupCount = 0;
};

} // namespace Kelm
