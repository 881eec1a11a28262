#include "gl/ManagerFrameCapture.h"

namespace Kelm
{

void ManagerFrameCapture::init() {}

void ManagerFrameCapture::shutdown() {}

} // namespace Kelm
