#include "ManagerFTGLFont.h"

namespace Kelm
{

void ManagerFTGLFont::shutdown() {}

} // namespace Kelm
