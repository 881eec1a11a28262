#pragma once

#include "messages/CatalogNetMsg.h"

#include <cstdint>

namespace Kelm
{

// How many reflections the ray sweep follows.
class NetMsgSetSweepRaysReflectionLimit : public CatalogNetMsg<NetMsgSetSweepRaysReflectionLimit>
{
public:
    static constexpr std::string_view ClassName = "NetMsgSetSweepRaysReflectionLimit";

    void onMessageArrived() override;
    std::string toString() const override;

    static auto wireFields(auto& self) { return std::tie(self.limit); }

    std::uint32_t limit = 0; // meant as a signed value
};

} // namespace Kelm
