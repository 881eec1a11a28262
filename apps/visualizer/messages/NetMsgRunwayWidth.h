#pragma once

#include "messages/CatalogNetMsg.h"

namespace Kelm
{

// Runway width.
class NetMsgRunwayWidth : public CatalogNetMsg<NetMsgRunwayWidth>
{
public:
    static constexpr std::string_view ClassName = "NetMsgRunwayWidth";

    void onMessageArrived() override;
    std::string toString() const override;

    static auto wireFields(auto& self) { return std::tie(self.width); }

    float width = 0; // metres
};

} // namespace Kelm
