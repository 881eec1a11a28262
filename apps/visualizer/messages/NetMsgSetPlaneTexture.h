#pragma once

#include "messages/CatalogNetMsg.h"

#include <cstdint>
#include <vector>

namespace Kelm
{

// The image plane's picture: width x height pixels of red, green, blue and alpha bytes, row
// after row, the first row at texture coordinate 0.
class NetMsgSetPlaneTexture : public CatalogNetMsg<NetMsgSetPlaneTexture>
{
public:
    static constexpr std::string_view ClassName = "NetMsgSetPlaneTexture";

    bool toStream(NetMessengerStreamBuffer& buf) const override;
    bool fromStream(NetMessengerStreamBuffer& buf) override;
    void onMessageArrived() override;
    std::string toString() const override;

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<unsigned char> pixels;
};

} // namespace Kelm
