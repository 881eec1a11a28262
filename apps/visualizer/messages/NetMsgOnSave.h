#pragma once

#include "messages/CatalogNetMsg.h"

namespace Kelm
{

// The editor has saved its scenario: run the ILS library on it.
class NetMsgOnSave : public CatalogNetMsg<NetMsgOnSave>
{
public:
    static constexpr std::string_view ClassName = "NetMsgOnSave";

    void onMessageArrived() override;
};

} // namespace Kelm
