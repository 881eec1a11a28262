/*
 * rawLineGenerator copies the points, their colours when given, and the indices 0 to count - 1
 * into a new generator. buildLines pairs that generator with an unlit skin of the primitive type
 * and hands both to ModelDataShared as the model's data, which the destructor frees through
 * deleteOwned. Drawing goes straight to Model::render.
 */
#include "model/MGLRawLineModel.h"

#include "model/ModelDataShared.h"
#include "model/ModelMeshRenderDataGenerator.h"

namespace Kelm
{

kelmColor4ub rawLineColor(const Vector& rgb) { return kelmColor4ub(rgb.x, rgb.y, rgb.z, 1.0f); }

ModelMeshRenderDataGenerator* rawLineGenerator(const Vector* points, const Vector* colors, unsigned count,
                                               GLenum primType)
{
    auto* generator = new ModelMeshRenderDataGenerator();
    generator->glPrimType = primType;
    for (unsigned i = 0; i < count; ++i)
    {
        generator->vertices.push_back(points[i]);
        // With no colours the generator's colour list stays empty. When colours are given, they
        // must hold count entries.
        if (colors != nullptr)
        {
            const kelmColor4ub c = rawLineColor(colors[i]);
            generator->colors.push_back({c.r, c.g, c.b, c.a});
        }
        // Each point gets its own index in order, so the draw follows the order the points were
        // given.
        generator->indices.push_back(i);
    }
    return generator;
}

MGLRawLineModel::~MGLRawLineModel() { ModelDataShared::deleteOwned(modelData); }

void MGLRawLineModel::render(const Camera& cam) { Model::render(cam); }

void MGLRawLineModel::buildLines(const Vector* points, const Vector* colors, unsigned count, GLenum primType)
{
    ModelMeshSkin skin;
    skin.setMeshShadingType(MESH_SHADING_TYPE::mstNONE);
    skin.setGLPrimType(primType);
    // modelData is overwritten, so buildLines belongs once per model; the destructor deletes only
    // the last data built.
    modelData =
        ModelDataShared::newOwnedSingleMesh(rawLineGenerator(points, colors, count, primType), std::move(skin), this);
}

} // namespace Kelm
