#pragma once

#include "messages/CatalogNetMsg.h"

#include <cstdint>
#include <vector>

namespace Kelm
{

// The scatterer the editor is editing: its plates and the plates it marks.
class NetMsgUpdateEditableWO : public CatalogNetMsg<NetMsgUpdateEditableWO>
{
public:
    static constexpr std::string_view ClassName = "NetMsgUpdateEditableWO";

    bool toStream(NetMessengerStreamBuffer& buf) const override;
    bool fromStream(NetMessengerStreamBuffer& buf) override;
    void onMessageArrived() override;
    std::string toString() const override;

    std::vector<float> corners; // 12 floats per plate: four corners, x, y, z each
    std::vector<std::uint32_t> addPlates;
    std::vector<std::uint32_t> subPlates;
    std::vector<std::uint32_t> skipPlates;
    std::vector<std::uint32_t> selectedPlates;
};

} // namespace Kelm
