#pragma once

#include "messages/CatalogNetMsg.h"

namespace Kelm
{

// The editor asks to clear the wire polylines it appended while drawing.
class NetMsgClearEditableWOPolyline : public CatalogNetMsg<NetMsgClearEditableWOPolyline>
{
public:
    static constexpr std::string_view ClassName = "NetMsgClearEditableWOPolyline";

    void onMessageArrived() override;
};

} // namespace Kelm
