#pragma once

#include "messages/CatalogNetMsg.h"

namespace Kelm
{

// The editor switches the view into its glide-slope mode.
class NetMsgVuGSInit : public CatalogNetMsg<NetMsgVuGSInit>
{
public:
    static constexpr std::string_view ClassName = "NetMsgVuGSInit";

    void onMessageArrived() override;
};

} // namespace Kelm
