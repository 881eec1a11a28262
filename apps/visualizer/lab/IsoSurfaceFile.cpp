/*
 * Writes a mesh's vertex positions and triangle indices as text, in the layout that
 * IsoSurfaceFile's declaration gives.
 */
#include "lab/IsoSurfaceFile.h"

#include "lab/BaseMesh.h"

#include <fstream>

namespace Kelm
{

bool IsoSurfaceFile::write(BaseMesh& mesh, const std::string& path)
{
    std::ofstream out(path);
    out << mesh.GetNumVertices() << std::endl;
    const MeshVertex* vertices = mesh.GetVertices();
    for (int i = 0; i < mesh.GetNumVertices(); ++i)
        out << vertices[i].x << ' ' << vertices[i].y << ' ' << vertices[i].z << std::endl;
    out << mesh.GetNumIndices() << std::endl;
    const std::uint32_t* indices = mesh.GetIndices();
    for (int i = 0; i < mesh.GetNumIndices(); ++i)
        out << indices[i] << std::endl;
    out.close();
    // The check comes after close, so a failed final flush also makes the call return false.
    return !out.fail();
}

} // namespace Kelm
