/*
 * The light manager's init and shutdown both have empty bodies.
 */
#include "ManagerLight.h"

namespace Kelm
{

void ManagerLight::init() {}

void ManagerLight::shutdown() {}

} // namespace Kelm
