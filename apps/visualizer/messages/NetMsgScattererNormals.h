#pragma once

#include "messages/CatalogNetMsg.h"

#include <cstdint>

namespace Kelm
{

// Shows or hides the normals of the plate scatterers.
class NetMsgScattererNormals : public CatalogNetMsg<NetMsgScattererNormals>
{
public:
    static constexpr std::string_view ClassName = "NetMsgScattererNormals";

    void onMessageArrived() override;
    std::string toString() const override;

    static auto wireFields(auto& self) { return std::tie(self.normalsHidden); }

    std::uint32_t normalsHidden = 0; // 0 shows them, any other value hides them
};

} // namespace Kelm
