/*
 * Stores one bind-stack entry: a target's size and frame buffer.
 */
#include "gl/KelmFBOState.h"

namespace Kelm
{

KelmFBOState::KelmFBOState(int w, int h, GLuint fb) : width(w), height(h), framebuffer(fb) {}

KelmFBOState::~KelmFBOState() = default;

} // namespace Kelm
