#pragma once

#include <cstdint>
#include <iosfwd>

namespace Kelm
{

// How a mesh's normals are made, one byte.
enum MESH_SHADING_TYPE : std::uint8_t
{
    mstSMOOTH = 0,
    mstFLAT = 1,
    mstNONE = 2,
    mstAUTO = 3,
    mstNOTINITIALIZED = 4,
    mstNUM_MESH_SHADING_TYPE = 5
};

// "MESH_SHADING_TYPE::mstFLAT" and the like.
std::ostream& operator<<(std::ostream& out, MESH_SHADING_TYPE type);

} // namespace Kelm
