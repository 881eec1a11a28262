#pragma once

#include <GL/glew.h>

namespace Kelm
{

// One entry of the frame-buffer bind stack: the target's size and the frame buffer its bind drew into.
class KelmFBOState
{
public:
    KelmFBOState(int width, int height, GLuint framebuffer);
    virtual ~KelmFBOState();

    KelmFBOState(const KelmFBOState&) = default;
    KelmFBOState& operator=(const KelmFBOState&) = default;

    int width = 0;
    int height = 0;
    GLuint framebuffer = 0;
};

} // namespace Kelm
