#include "gui/ManagerFTGLFont.h"

namespace Kelm
{

void ManagerFTGLFont::shutdown() {}

} // namespace Kelm
