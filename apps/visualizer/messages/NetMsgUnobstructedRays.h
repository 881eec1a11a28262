#pragma once

#include "messages/CatalogNetMsg.h"

#include <cstdint>

namespace Kelm
{

// Shows or hides the swept rays that hit nothing.
class NetMsgUnobstructedRays : public CatalogNetMsg<NetMsgUnobstructedRays>
{
public:
    static constexpr std::string_view ClassName = "NetMsgUnobstructedRays";

    void onMessageArrived() override;
    std::string toString() const override;

    static auto wireFields(auto& self) { return std::tie(self.visible); }

    std::uint32_t visible = 0; // 0 hides them, any other value shows them
};

} // namespace Kelm
