#include "gl/GLSLTypes.h"

namespace Kelm
{

// Maps each engine type code to its component type: float vectors and all matrices give GL_FLOAT,
// bool codes GL_BOOL, int codes GL_INT, and anything else GL_INVALID_ENUM.
GLenum glslTypeToGLType(const int& typeCode)
{
    switch (typeCode)
    {
    case atFLOAT:
    case atVEC2:
    case atVEC3:
    case atVEC4:
    case atMAT2:
    case atMAT3:
    case atMAT4: return GL_FLOAT;
    case atBOOL:
    case atBVEC2:
    case atBVEC3:
    case atBVEC4: return GL_BOOL;
    case atINT:
    case atIVEC2:
    case atIVEC3:
    case atIVEC4: return GL_INT;
    default: return GL_INVALID_ENUM;
    }
}

} // namespace Kelm
