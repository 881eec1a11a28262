#pragma once

#include "messages/CatalogNetMsg.h"

#include <string>

namespace Kelm
{

// The navigation aid the editor models.
class NetMsgSetModelType : public CatalogNetMsg<NetMsgSetModelType>
{
public:
    static constexpr std::string_view ClassName = "NetMsgSetModelType";

    void onMessageArrived() override;
    std::string toString() const override;

    static auto wireFields(auto& self) { return std::tie(self.modelType); }

    std::string modelType; // "localizer", "glideslope", "vor", "dmep" or "dmen"
};

} // namespace Kelm
