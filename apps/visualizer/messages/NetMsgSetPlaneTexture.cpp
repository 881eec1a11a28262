/*
 * Carries the image plane's RGBA picture. The writer sends width, height and then every pixel
 * byte. The reader checks that the payload holds the whole picture and that both sides are within
 * the catalogue limit before it reads any bytes. On arrival the bytes become a dynamic texture,
 * which is set on the view.
 */
#include "messages/NetMsgSetPlaneTexture.h"

#include "core/ManagerGLView.h"
#include "gl/ManagerTex.h"
#include "gl/Tex.h"
#include "messages/CatalogLimits.h"
#include "messages/CatalogText.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

namespace
{
// Each pixel takes four bytes (red, green, blue and alpha), which matches the GL_RGBA and
// GL_UNSIGNED_BYTE upload below.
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
    // Cleared first, so a read refused before readItems leaves pixels empty rather than holding an
    // earlier picture.
    pixels.clear();
    // Checked in pixels first: width x height fits 64 bits, times 4 need not. A picture the
    // payload does not hold in full never reaches the texture upload.
    const std::uint64_t pixelCount = std::uint64_t{width} * height;
    if (!buf.canHold(pixelCount, PixelBytes))
    {
        printAtOnce("ERROR: NetMsgSetPlaneTexture: a picture of " + std::to_string(width) + " x " +
                    std::to_string(height) + " pixels does not fit in the " +
                    std::to_string(buf.getBytesRemaining()) + " bytes left of the payload; it is refused\n");
        return false;
    }
    // Each side is capped separately, so a picture is refused if either width or height exceeds
    // MaxPictureSide, even when their product would fit.
    return withinCatalogLimit(ClassName, width, "pixels of width", CatalogLimits::MaxPictureSide) &&
           withinCatalogLimit(ClassName, height, "pixels of height", CatalogLimits::MaxPictureSide) &&
           readItems(buf, pixelCount * PixelBytes, pixels);
}

void NetMsgSetPlaneTexture::onMessageArrived()
{
    // When width or height is 0, pixels is empty and the upload gets a null data pointer instead
    // of pixels.data().
    const Tex picture = ManagerTex::loadDynamicTexture(GL_TEXTURE_2D, 0, static_cast<GLsizei>(width),
                                                       static_cast<GLsizei>(height), GL_RGBA, 0, GL_RGBA,
                                                       GL_UNSIGNED_BYTE, pixels.empty() ? nullptr : pixels.data());
    ManagerGLView::getGLViewT<GLViewVuTovk>()->setPlaneTexture(picture);
    printTextForm(*this);
}

std::string NetMsgSetPlaneTexture::toString() const
{
    return NetMsg::toString() + payloadLine(std::to_string(width) + " x " + std::to_string(height));
}

} // namespace Kelm
