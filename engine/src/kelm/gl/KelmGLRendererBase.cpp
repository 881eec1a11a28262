#include "gl/KelmGLRendererBase.h"

namespace Kelm
{

KelmGLRendererBase::~KelmGLRendererBase() = default;

void KelmGLRendererBase::onWindowResized(int, int) {}

void KelmGLRendererBase::init() {}

} // namespace Kelm
