#pragma once

#include "messages/CatalogNetMsg.h"

namespace Kelm
{

// The editor has taken the input focus.
class NetMsgEditorGainFocus : public CatalogNetMsg<NetMsgEditorGainFocus>
{
public:
    static constexpr std::string_view ClassName = "NetMsgEditorGainFocus";

    void onMessageArrived() override;
    std::string toString() const override;
};

} // namespace Kelm
