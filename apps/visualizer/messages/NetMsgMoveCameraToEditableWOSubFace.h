#pragma once

#include "messages/CatalogNetMsg.h"

#include <cstdint>

namespace Kelm
{

// The editor flies the camera to a quad of the scatterer it edits.
class NetMsgMoveCameraToEditableWOSubFace : public CatalogNetMsg<NetMsgMoveCameraToEditableWOSubFace>
{
public:
    static constexpr std::string_view ClassName = "NetMsgMoveCameraToEditableWOSubFace";

    void onMessageArrived() override;
    std::string toString() const override;

    static auto wireFields(auto& self) { return std::tie(self.subFaceIndex); }

    std::uint32_t subFaceIndex = 0; // the quad's index within the editable scatterer
};

} // namespace Kelm
