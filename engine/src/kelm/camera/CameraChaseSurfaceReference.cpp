/*
 * Gives the abstract surface interface its out-of-line virtual destructor.
 */
#include "camera/CameraChaseSurfaceReference.h"

namespace Kelm
{

CameraChaseSurfaceReference::~CameraChaseSurfaceReference() = default;

} // namespace Kelm
