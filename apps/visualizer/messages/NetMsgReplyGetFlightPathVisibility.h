#pragma once

#include "messages/CatalogNetMsg.h"

#include <cstdint>

namespace Kelm
{

// The visualizer's answer to NetMsgGetFlightPathVisibility.
class NetMsgReplyGetFlightPathVisibility : public CatalogNetMsg<NetMsgReplyGetFlightPathVisibility>
{
public:
    static constexpr std::string_view ClassName = "NetMsgReplyGetFlightPathVisibility";

    NetMsgReplyGetFlightPathVisibility() = default;
    explicit NetMsgReplyGetFlightPathVisibility(bool shown) : visible(shown ? 1 : 0) {}

    void onMessageArrived() override;
    std::string toString() const override;

    static auto wireFields(auto& self) { return std::tie(self.visible); }

    std::uint32_t visible = 0; // 1 while the flight-path ribbons are shown, else 0
};

} // namespace Kelm
