/*
 * Both factories allocate an object and run the matching onCreate. Each form hands the corners,
 * the quad count and the colour vector pointer, where one is given, to the raw quads model's
 * factory with this object as parent, and sets the result as the model.
 */
#include "scene/WORawQuads.h"

#include "model/MGLRawQuads.h"

namespace Kelm
{

WORawQuads* WORawQuads::New(const float* corners, std::uint32_t quadCount)
{
    auto* wo = new WORawQuads();
    wo->onCreate(corners, quadCount);
    return wo;
}

WORawQuads* WORawQuads::New(const float* corners, std::uint32_t quadCount, const std::vector<kelmColor4ub>* colors)
{
    auto* wo = new WORawQuads();
    wo->onCreate(corners, quadCount, colors);
    return wo;
}

void WORawQuads::onCreate(const float* corners, std::uint32_t quadCount, const std::vector<kelmColor4ub>* colors)
{
    setModel(MGLRawQuads::New(this, corners, quadCount, colors));
}

void WORawQuads::onCreate(const float* corners, std::uint32_t quadCount)
{
    setModel(MGLRawQuads::New(this, corners, quadCount));
}

} // namespace Kelm
