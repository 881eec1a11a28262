/*
 * Each factory makes a bare world object, builds one model bound to it and attaches it with
 * setModel, then returns the object. Only the grid-line factory changes a flag on the object, and
 * it does so before the model is set.
 */
#include "scene/SceneShapes.h"

#include "model/MGLGridLinesRegular2D.h"
#include "model/MGLQuad.h"
#include "model/MGLRawQuads.h"
#include "scene/WO.h"

namespace Kelm
{

WO* SceneShapes::texturedQuad(QuadOrientation orientation, const std::string& texturePath, float width, float height)
{
    WO* wo = WO::New();
    wo->setModel(new MGLQuad(wo, orientation, texturePath, width, height, Vector(1, 1, 1), true, true, false));
    return wo;
}

WO* SceneShapes::rawQuads(const float* corners, std::uint32_t quadCount)
{
    WO* wo = WO::New();
    wo->setModel(MGLRawQuads::New(wo, corners, quadCount));
    return wo;
}

WO* SceneShapes::gridLines(float lengthX, float spacingX, float lengthY, float spacingY, const kelmColor4ub& colour)
{
    WO* wo = WO::New();
    wo->useFrustumCulling = false;
    wo->setModel(MGLGridLinesRegular2D::New(wo, lengthX, spacingX, lengthY, spacingY, &colour));
    return wo;
}

} // namespace Kelm
