#pragma once

#include "messages/CatalogNetMsg.h"

#include <cstdint>

namespace Kelm
{

// The editor turns the camera towards a quad of the scatterer it edits.
class NetMsgRotateCameraToEditableWOSubFace : public CatalogNetMsg<NetMsgRotateCameraToEditableWOSubFace>
{
public:
    static constexpr std::string_view ClassName = "NetMsgRotateCameraToEditableWOSubFace";

    void onMessageArrived() override;
    std::string toString() const override;

    static auto wireFields(auto& self) { return std::tie(self.subFaceIndex); }

    std::uint32_t subFaceIndex = 0; // the quad's index within the editable scatterer
};

} // namespace Kelm
