/*
 * Declares the counterpoise message: one double read from the wire, applied to the VOR antenna,
 * and reported by name in the scene numbers.
 */
#pragma once

#include "messages/CatalogNetMsg.h"

namespace Kelm
{

// Counterpoise value the VOR antenna is built with.
class NetMsgCounterpoise : public CatalogNetMsg<NetMsgCounterpoise>
{
public:
    static constexpr std::string_view ClassName = "NetMsgCounterpoise";

    void applyToScene();
    static SceneNumbers sceneNumbers(const NetMsgCounterpoise& self)
    {
        return SceneNumbers(ClassName).number("counterpoise", self.counterpoise);
    }
    std::string toString() const override;

    static auto wireFields(auto& self) { return std::tie(self.counterpoise); }

    // Starts at zero; wireFields makes it the message's only wire field.
    double counterpoise = 0;
};

} // namespace Kelm
