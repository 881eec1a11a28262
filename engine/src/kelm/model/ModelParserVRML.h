#pragma once

#include "model/ModelParser.h"
#include "model/ModelParserVRMLShape.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kelm
{

class ModelMeshSkin;

// Reads the engine's VRML subset: textured triangle shapes, of which the first makes the one mesh.
// Beside the shape's texture it looks for a normal map and a specular map named after it.
class ModelParserVRML : public ModelParser
{
public:
    ModelParserVRML(const std::string& filePath, const Vector& scale, MESH_SHADING_TYPE shadingType);

    ModelDataShared* parse() override;

    // Reads every complete shape; false when the file cannot be opened or holds none.
    bool load(const std::string& path, const Vector& scale);
    // Gives every position used with several texture points one copy per distinct texture point and
    // points the corners at them; returns, for every point of the grown list, its first corner or -1.
    static std::vector<std::int32_t> splitVerticesByTexCoord(ModelParserVRMLShape& shape);

    const std::vector<std::unique_ptr<ModelParserVRMLShape>>& getShapes() const { return shapes; }

private:
    // Appends the normal and specular maps named after a "_COLOR" texture, when they exist; true with
    // a normal map.
    bool addCompanionMaps(ModelMeshSkin& skin) const;
    // False, after printing why, when the first shape is not one mesh.
    bool checkFirstShape() const;

    std::vector<std::unique_ptr<ModelParserVRMLShape>> shapes;
};

} // namespace Kelm
