#pragma once

#include <array>
#include <string>

namespace Kelm
{

// One material of an MTL library; only the first transmission component is used, as the alpha of
// the three colours.
struct ObjMaterial
{
    std::array<float, 3> diffuse{0, 0, 0};
    std::array<float, 3> ambient{0, 0, 0};
    std::array<float, 3> specular{0, 0, 0};
    std::array<float, 3> transmission{1, 1, 1};
    std::string diffuseMap;
};

} // namespace Kelm
