#include "messages/NetMsgSetPlaneTexture.h"

#include "messages/CatalogText.h"

namespace Kelm
{

namespace
{
constexpr std::size_t PixelBytes = 4;
}

bool NetMsgSetPlaneTexture::toStream(NetMessengerStreamBuffer& buf) const
{
    buf << width << height;
    for (const unsigned char byte : pixels)
        buf << byte;
    return true;
}

bool NetMsgSetPlaneTexture::fromStream(NetMessengerStreamBuffer& buf)
{
    buf >> width >> height;
    pixels.clear();
    // Checked in pixels first: width x height fits 64 bits, times 4 need not. A picture the
    // payload does not hold in full never reaches the texture upload.
    const std::uint64_t pixelCount = std::uint64_t{width} * height;
    if (!buf.canHold(pixelCount, PixelBytes))
        return false;
    return readItems(buf, pixelCount * PixelBytes, pixels);
}

void NetMsgSetPlaneTexture::onMessageArrived() { printTextForm(*this); }

std::string NetMsgSetPlaneTexture::toString() const
{
    return NetMsg::toString() + payloadLine(std::to_string(width) + " x " + std::to_string(height));
}

} // namespace Kelm
