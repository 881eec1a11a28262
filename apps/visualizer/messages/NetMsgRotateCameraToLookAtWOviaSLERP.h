#pragma once

#include "messages/CatalogNetMsg.h"

#include <string>

namespace Kelm
{

// The editor turns the camera towards an object named in the viewable-object list.
class NetMsgRotateCameraToLookAtWOviaSLERP : public CatalogNetMsg<NetMsgRotateCameraToLookAtWOviaSLERP>
{
public:
    static constexpr std::string_view ClassName = "NetMsgRotateCameraToLookAtWOviaSLERP";

    void onMessageArrived() override;
    std::string toString() const override;

    static auto wireFields(auto& self) { return std::tie(self.woName); }

    std::string woName;
};

} // namespace Kelm
