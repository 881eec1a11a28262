#pragma once

#include "messages/CatalogLimits.h"
#include "messages/CatalogNetMsg.h"

#include <algorithm>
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
    // A negative limit means none.
    static bool withinLimits(const NetMsgSetSweepRaysReflectionLimit& self)
    {
        const std::int32_t reflections = std::max(0, static_cast<std::int32_t>(self.limit));
        return withinCatalogLimit(ClassName, static_cast<std::uint64_t>(reflections), "reflections",
                                  CatalogLimits::MaxSweepReflections);
    }

    std::uint32_t limit = 0; // meant as a signed value
};

} // namespace Kelm
