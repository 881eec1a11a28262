#pragma once

#include "messages/CatalogNetMsg.h"

namespace Kelm
{

// The editor switches the camera to its orthographic projection.
class NetMsgOrthographicProjection : public CatalogNetMsg<NetMsgOrthographicProjection>
{
public:
    static constexpr std::string_view ClassName = "NetMsgOrthographicProjection";

    void onMessageArrived() override;
    std::string toString() const override;
};

} // namespace Kelm
