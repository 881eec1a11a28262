#pragma once

#include "messages/CatalogNetMsg.h"

namespace Kelm
{

// Runway length.
class NetMsgRunwayLength : public CatalogNetMsg<NetMsgRunwayLength>
{
public:
    static constexpr std::string_view ClassName = "NetMsgRunwayLength";

    void onMessageArrived() override;
    std::string toString() const override;

    static auto wireFields(auto& self) { return std::tie(self.length); }

    float length = 0; // metres
};

} // namespace Kelm
