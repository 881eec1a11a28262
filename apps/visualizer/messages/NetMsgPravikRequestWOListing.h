#pragma once

#include "messages/CatalogNetMsg.h"

namespace Kelm
{

// The editor asks for the names of the objects the camera can fly to.
class NetMsgPravikRequestWOListing : public CatalogNetMsg<NetMsgPravikRequestWOListing>
{
public:
    static constexpr std::string_view ClassName = "NetMsgPravikRequestWOListing";

    void onMessageArrived() override;
};

} // namespace Kelm
