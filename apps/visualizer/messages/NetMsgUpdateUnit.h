#pragma once

#include "messages/CatalogNetMsg.h"

#include <cstdint>

namespace Kelm
{

// Length unit of the grids.
class NetMsgUpdateUnit : public CatalogNetMsg<NetMsgUpdateUnit>
{
public:
    static constexpr std::string_view ClassName = "NetMsgUpdateUnit";

    void onMessageArrived() override;
    std::string toString() const override;

    static auto wireFields(auto& self) { return std::tie(self.unit); }

    std::uint32_t unit = 0; // 0 feet, any other value metres
};

} // namespace Kelm
