#pragma once

#include "messages/CatalogNetMsg.h"

namespace Kelm
{

// The editor has lost the input focus.
class NetMsgEditorLostFocus : public CatalogNetMsg<NetMsgEditorLostFocus>
{
public:
    static constexpr std::string_view ClassName = "NetMsgEditorLostFocus";

    void onMessageArrived() override;
    std::string toString() const override;
};

} // namespace Kelm
