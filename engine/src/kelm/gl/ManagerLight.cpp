#include "gl/ManagerLight.h"

namespace Kelm
{

void ManagerLight::init() {}

void ManagerLight::shutdown() {}

// No light can be registered yet.
std::size_t ManagerLight::getNumLights() { return 0; }

} // namespace Kelm
