#pragma once

#include "messages/CatalogNetMsg.h"

namespace Kelm
{

// Scale of the image plane as the editor gives it.
class NetMsgSetPlaneScale : public CatalogNetMsg<NetMsgSetPlaneScale>
{
public:
    static constexpr std::string_view ClassName = "NetMsgSetPlaneScale";

    void applyToScene();
    static SceneNumbers sceneNumbers(const NetMsgSetPlaneScale& self)
    {
        return SceneNumbers(ClassName).point("scale", self.scale);
    }
    std::string toString() const override;

    static auto wireFields(auto& self) { return std::tie(self.scale); }

    Vector scale;
};

} // namespace Kelm
