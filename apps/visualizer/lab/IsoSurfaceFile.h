#pragma once

#include <string>

class BaseMesh;

namespace Kelm
{

// The shown iso-surface as text: the vertex count, one "x y z" line per vertex, the index
// count, one index per line.
class IsoSurfaceFile
{
public:
    static bool write(BaseMesh& mesh, const std::string& path);
};

} // namespace Kelm
