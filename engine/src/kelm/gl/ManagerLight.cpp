#include "gl/ManagerLight.h"

namespace Kelm
{

void ManagerLight::init() {}

void ManagerLight::shutdown() {}

} // namespace Kelm
