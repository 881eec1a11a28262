#pragma once

#include <GL/glew.h>

namespace Kelm
{

// The engine's GLSL type codes, shared by uniforms, attributes and attribute arrays.
enum GLSLTypeCode : int
{
    atFLOAT = 0,
    atBOOL = 1,
    atINT = 2,
    atVEC2 = 3,
    atVEC3 = 4,
    atVEC4 = 5,
    atBVEC2 = 6,
    atBVEC3 = 7,
    atBVEC4 = 8,
    atIVEC2 = 9,
    atIVEC3 = 10,
    atIVEC4 = 11,
    atMAT2 = 12,
    atMAT3 = 13,
    atMAT4 = 14,
    // 15 to 21 are the seven sampler kinds; the engine's texture samplers use 17, its shadow map 21.
    atSAMPLER_FIRST = 15,
    atSAMPLER2D = 17,
    atSAMPLER2DSHADOW = 21,
};

// The component type of a code; GL_INVALID_ENUM for the samplers and anything above.
GLenum glslTypeToGLType(const int& typeCode);

} // namespace Kelm
