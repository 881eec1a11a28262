#pragma once

#include "messages/CatalogNetMsg.h"

namespace Kelm
{

// Accepted for the editor's sake; it carries nothing the view uses.
class NetMsgVuGSTerrain2D : public CatalogNetMsg<NetMsgVuGSTerrain2D>
{
public:
    static constexpr std::string_view ClassName = "NetMsgVuGSTerrain2D";

    void onMessageArrived() override;
};

} // namespace Kelm
