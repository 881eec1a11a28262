#pragma once

#include "messages/CatalogNetMsg.h"

#include <string>

namespace Kelm
{

// The editor flies the camera to an object named in the viewable-object list.
class NetMsgMoveCameraToWOviaSLERP : public CatalogNetMsg<NetMsgMoveCameraToWOviaSLERP>
{
public:
    static constexpr std::string_view ClassName = "NetMsgMoveCameraToWOviaSLERP";

    void onMessageArrived() override;
    std::string toString() const override;

    static auto wireFields(auto& self) { return std::tie(self.woName); }

    std::string woName;
};

} // namespace Kelm
