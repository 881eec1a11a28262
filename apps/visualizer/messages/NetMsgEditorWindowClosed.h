#pragma once

#include "messages/CatalogNetMsg.h"

namespace Kelm
{

// The editor's editing window has closed.
class NetMsgEditorWindowClosed : public CatalogNetMsg<NetMsgEditorWindowClosed>
{
public:
    static constexpr std::string_view ClassName = "NetMsgEditorWindowClosed";

    void onMessageArrived() override;
    std::string toString() const override;
};

} // namespace Kelm
