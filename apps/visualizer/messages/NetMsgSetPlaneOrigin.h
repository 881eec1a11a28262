#pragma once

#include "messages/CatalogNetMsg.h"

namespace Kelm
{

// Where the image plane lies.
class NetMsgSetPlaneOrigin : public CatalogNetMsg<NetMsgSetPlaneOrigin>
{
public:
    static constexpr std::string_view ClassName = "NetMsgSetPlaneOrigin";

    void applyToScene();
    static SceneNumbers sceneNumbers(const NetMsgSetPlaneOrigin& self);
    std::string toString() const override;

    static auto wireFields(auto& self) { return std::tie(self.position, self.angle); }

    Vector position; // metres
    float angle = 0; // rotation about the vertical axis, radians
};

} // namespace Kelm
