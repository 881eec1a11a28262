#pragma once

#include "messages/CatalogNetMsg.h"

namespace Kelm
{

// The editor's editing window has opened.
class NetMsgEditorWindowOpened : public CatalogNetMsg<NetMsgEditorWindowOpened>
{
public:
    static constexpr std::string_view ClassName = "NetMsgEditorWindowOpened";

    void onMessageArrived() override;
    std::string toString() const override;
};

} // namespace Kelm
