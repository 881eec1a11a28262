#pragma once

#include "messages/CatalogNetMsg.h"

namespace Kelm
{

// The editor's main window has taken the input focus.
class NetMsgMainGainFocus : public CatalogNetMsg<NetMsgMainGainFocus>
{
public:
    static constexpr std::string_view ClassName = "NetMsgMainGainFocus";

    void onMessageArrived() override;
    std::string toString() const override;
};

} // namespace Kelm
