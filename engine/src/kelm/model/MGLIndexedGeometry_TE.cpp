/*
 * A model that holds indexed geometry and draws nothing when rendered.
 */
#include "model/MGLIndexedGeometry_TE.h"

namespace Kelm
{

MGLIndexedGeometry_TE::MGLIndexedGeometry_TE(WO* parent) : MGL(parent) {}

MGLIndexedGeometry_TE::~MGLIndexedGeometry_TE() = default;

void MGLIndexedGeometry_TE::render(const Camera&) {}

} // namespace Kelm
