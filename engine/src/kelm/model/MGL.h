#pragma once

#include "math/VectorT.h"
#include "model/BoundingBox.h"
#include "model/Model.h"
#include "model/ModelMeshSkin.h"

#include <GL/glew.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace Kelm
{

class Camera;
class IndexedGeometryAxes;

// The base of every model whose geometry is made in code rather than read from a file. It keeps its
// own bounding box, skins and composite lists and answers from them while it has no shared model
// data, so none of its data operations stops the program for want of a file. A subclass that builds
// shared data itself is answered from that data where it matters (box, lists, per-mesh skins).
class MGL : public Model
{
public:
    explicit MGL(WO* parent);
    ~MGL() override;

    void render(const Camera& cam) override = 0;
    // The model's box, filled, in the flat picking colour, centred where the box is.
    void renderSelection(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b) override;

    const std::vector<Vector>& getCompositeVertexList() const override;
    const std::vector<std::uint32_t>& getCompositeIndexList() const override;
    BoundingBox& getBoundingBox() override;
    const BoundingBox& getBoundingBox() const override;
    // Code-made shapes are always drawn; culling is their world object's business.
    bool isInFrustum(const KelmGeometryFrustum& frustum) const override;

    // With shared data, the current skin of that mesh; otherwise the model's own current skin, the
    // mesh index ignored. An index past either list is an out-of-range error.
    ModelMeshSkin& getSkin(std::size_t meshIndex) override;
    const ModelMeshSkin& getSkin(std::size_t meshIndex) const override;
    std::vector<ModelMeshSkin>& getSkins(std::size_t meshIndex) override;
    using Model::addSkin;
    // Always onto the model's own list; shared meshes are never touched.
    void addSkin(ModelMeshSkin skin, std::size_t meshIndex) override;
    // These move through the model's own list only, wrapping at either end; with no skins they do
    // nothing.
    void useNextSkin(std::size_t meshIndex) override;
    void usePreviousSkin(std::size_t meshIndex) override;
    // An index past the list picks the last skin.
    void useSkinAtIndex(std::size_t skinIndex, std::size_t meshIndex) override;
    std::size_t getCurrentSkinIndex(std::size_t meshIndex) const override;

    // The box in use, set to these lengths about the origin; the rotation centre stays.
    virtual BoundingBox& setBoundingBoxLengths(const Vector& lengths);

protected:
    // Runs the kind's shader-path draw on an OpenGL 3.2 or later context and its fixed-function draw
    // before that. Kinds that draw both ways route their render and renderSelection through here.
    template <class Kind, class... Args>
    void drawOnContextPath(void (Kind::*shaderPath)(Args...), void (Kind::*fixedFunction)(Args...),
                           std::type_identity_t<Args>... args)
    {
        static_assert(std::is_base_of_v<MGL, Kind>);
        Kind& self = static_cast<Kind&>(*this);
        (self.*(contextHasShaderPath() ? shaderPath : fixedFunction))(args...);
    }

    BoundingBox boundingBox;
    std::vector<ModelMeshSkin> skins;
    std::size_t currentSkin = 0;
    std::vector<Vector> compositeVertexList;
    std::vector<std::uint32_t> compositeIndexList;
    // Raw index storage that only grid models fill and free.
    GLenum indexType = GL_UNSIGNED_INT;
    std::uint32_t numIndices = 0;
    void* indices = nullptr;

private:
    static bool contextHasShaderPath();
};

// Projection x view of the camera, times the model matrix.
Mat4 modelViewProjection(const Camera& cam, const Mat4& model);

// The engine's global axes (length 200), made by the view's init and freed by the view; drawn in
// world coordinates by renderGlobalAxes while the renderer's switch is on.
extern std::unique_ptr<IndexedGeometryAxes> globalAxesGeometry;

// Draws the global axes through the camera; nothing while they do not exist. The fixed-function path
// leaves texturing and lighting off.
void renderGlobalAxes(const Camera& cam);

} // namespace Kelm
