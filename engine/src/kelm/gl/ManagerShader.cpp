#include "gl/ManagerShader.h"

#include <fmt/core.h>

namespace Kelm
{

void ManagerShader::init() { fmt::print("ManagerShader::init()...\n"); }

void ManagerShader::init_from_GLContext_Owning_Thread() {}

void ManagerShader::shutdown() {}

} // namespace Kelm
