/*
 * Writes a shading kind to a stream as its qualified enumerator name, and writes any value that
 * matches no enumerator as a one-line diagnostic.
 */
#include "model/MESH_SHADING_TYPE.h"

#include "gl/KelmOpenGLErrors.h"

#include <ostream>

namespace Kelm
{

std::ostream& operator<<(std::ostream& out, MESH_SHADING_TYPE type)
{
    switch (type)
    {
    case mstSMOOTH: return out << "MESH_SHADING_TYPE::mstSMOOTH";
    case mstFLAT: return out << "MESH_SHADING_TYPE::mstFLAT";
    case mstNONE: return out << "MESH_SHADING_TYPE::mstNONE";
    case mstAUTO: return out << "MESH_SHADING_TYPE::mstAUTO";
    case mstNOTINITIALIZED: return out << "MESH_SHADING_TYPE::mstNOTINITIALIZED";
    case mstNUM_MESH_SHADING_TYPE: return out << "MESH_SHADING_TYPE::mstNUM_MESH_SHADING_TYPE";
    }
    // Any value with no case lands here. It is cast to char, so 65 prints as 'A' rather than as a
    // number, followed by the error location and a newline.
    return out << "MESH_SHADING_TYPE::  ERROR type not found for " << static_cast<char>(type) << ", "
               << glErrorLocation() << "\n";
}

} // namespace Kelm
