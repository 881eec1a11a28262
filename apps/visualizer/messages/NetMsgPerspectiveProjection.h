#pragma once

#include "messages/CatalogNetMsg.h"

namespace Kelm
{

// The editor switches the camera to its perspective projection.
class NetMsgPerspectiveProjection : public CatalogNetMsg<NetMsgPerspectiveProjection>
{
public:
    static constexpr std::string_view ClassName = "NetMsgPerspectiveProjection";

    void onMessageArrived() override;
    std::string toString() const override;
};

} // namespace Kelm
