#pragma once

#include "messages/CatalogNetMsg.h"

namespace Kelm
{

// Position of the DME antenna.
class NetMsgDMEPosition : public CatalogNetMsg<NetMsgDMEPosition>
{
public:
    static constexpr std::string_view ClassName = "NetMsgDMEPosition";

    void applyToScene();
    static SceneNumbers sceneNumbers(const NetMsgDMEPosition& self)
    {
        return SceneNumbers(ClassName).point("position", self.position);
    }
    std::string toString() const override;

    static auto wireFields(auto& self) { return std::tie(self.position); }

    Vector position; // metres; the view lifts it by half the model's height
};

} // namespace Kelm
