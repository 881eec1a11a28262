#include "model/ManagerModelMultiplicity.h"

namespace Kelm
{

void ManagerModelMultiplicity::init() {}

bool ManagerModelMultiplicity::isUsingVBOs() { return true; }

int ManagerModelMultiplicity::completeAsyncLoads() { return 0; }

void ManagerModelMultiplicity::shutdown() {}

} // namespace Kelm
