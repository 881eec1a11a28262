#pragma once

#include "math/Mat4T.h"
#include "math/VectorT.h"
#include "model/BoundingBox.h"
#include "model/ModelMeshSkin.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Kelm
{

class Camera;
class Model;
class ModelMeshDataShared;

// One mesh of a model: its skins with the current one, the box of its vertices, its place in the
// model, and the shared mesh data that holds its arrays and GPU data. A copy has its own skins and
// shares the mesh data, which the mesh never deletes.
class ModelMesh
{
public:
    // Stops the program when the mesh data has no generator, so no vertex list.
    ModelMesh(ModelMeshSkin&& skin, ModelMeshDataShared* meshData);
    ModelMesh(const ModelMesh& other);
    ModelMesh& operator=(const ModelMesh& other);
    virtual ~ModelMesh();

    // Draws with the current skin; its bounding box too when asked, even with the skin hidden.
    virtual void render(const Mat4& modelMatrix, const Mat4& normalMatrix, const Camera& cam);
    // The flat colour for picking; the skin's visibility is not consulted.
    virtual void renderSelection(const Mat4& modelMatrix, const Mat4& normalMatrix, const Camera& cam, std::uint8_t r,
                                 std::uint8_t g, std::uint8_t b);

    // The current skin; an index outside the list is an out-of-range error.
    ModelMeshSkin& getSkin();
    const ModelMeshSkin& getSkin() const { return skins.at(currentSkinIndex); }
    std::vector<ModelMeshSkin>& getSkins() { return skins; }
    void addSkin(ModelMeshSkin&& skin);
    // Wraps from the last skin to the first.
    void useNextSkin();
    // Wraps from the first skin to the last.
    void usePreviousSkin();
    // An index past the list selects the last skin.
    void useSkinAtIndex(std::size_t index);
    std::size_t getCurrentSkinIndex() const { return currentSkinIndex; }

    ModelMeshDataShared* getMeshDataShared() const { return meshDataShared; }
    // Also places the mesh's box centre relative to the model's position.
    void setParentModel(Model* model);
    Model* getParentModel() const { return parentModel; }
    // Lets go of the normals display's skin; the engine's shutdown calls it before the shader and
    // texture managers go.
    static void releaseNormalsSkin();

    // Complains, and still answers, when no parent model was set.
    Vector getCenterRelativeToModel() const;

    BoundingBox& getBoundingBox() { return boundingBox; }
    const BoundingBox& getBoundingBox() const { return boundingBox; }
    const std::string& getName() const { return name; }
    void setName(const std::string& n) { name = n; }

    bool showBoundingBox = false;

private:
    std::vector<ModelMeshSkin> skins;
    std::size_t currentSkinIndex = 0;
    BoundingBox boundingBox;
    Vector centerRelativeToModel;
    Model* parentModel = nullptr;
    ModelMeshDataShared* meshDataShared = nullptr;
    std::string name;
};

} // namespace Kelm
