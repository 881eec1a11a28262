#pragma once

#include "math/VectorT.h"
#include "model/ModelParser.h"
#include "model/ObjMaterial.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Kelm
{

// The engine's own Wavefront OBJ reader: positions, texture coordinates, polygon faces (as fans),
// MTL libraries and material selection; one mesh per material, in the byte order of the material
// names. The model is turned from Y-up to Z-up, centred on its bounding box and scaled per axis.
class ModelParserOBJ : public ModelParser
{
public:
    // The triangles of one material before they become a mesh.
    struct MeshPart
    {
        std::string materialName;
        // Centred and scaled positions in local vertex order.
        std::vector<Vector> vertices;
        // (u, v, 0, 0) per vertex, normalised over the file; empty unless the material has a diffuse map.
        std::vector<std::array<float, 4>> texCoords;
        // Three local numbers per triangle.
        std::vector<std::uint32_t> indices;
        // Position number - 1 to (mesh number, position number) for every position the mesh uses.
        std::map<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>> indexOrigins;
    };

    ModelParserOBJ(const std::string& filePath, const Vector& scale, MESH_SHADING_TYPE shadingType);

    ModelDataShared* parse() override;

    // Empty, after printing why, when the file cannot be opened or a face names a position or a
    // texture coordinate outside its list.
    std::optional<std::vector<MeshPart>> readMeshParts();
    void readMaterialLibrary(const std::string& path);

    // A name looked up and not defined is added with the default record.
    ObjMaterial& getMaterial(const std::string& name) { return materials[name]; }
    const std::map<std::string, ObjMaterial>& getMaterials() const { return materials; }

    // What the path's own directory part adds in front of a library or map name: up to and
    // including its last "/", else its last "\\"; empty when it has neither.
    static std::string directoryPrefixOf(const std::string& path);

private:
    std::map<std::string, ObjMaterial> materials;
};

} // namespace Kelm
