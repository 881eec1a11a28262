#pragma once

#include "messages/CatalogNetMsg.h"

namespace Kelm
{

// The editor's main window has lost the input focus.
class NetMsgMainLostFocus : public CatalogNetMsg<NetMsgMainLostFocus>
{
public:
    static constexpr std::string_view ClassName = "NetMsgMainLostFocus";

    void onMessageArrived() override;
    std::string toString() const override;
};

} // namespace Kelm
