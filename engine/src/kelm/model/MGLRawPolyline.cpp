#include "model/MGLRawPolyline.h"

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
        if (colors != nullptr)
        {
            const kelmColor4ub c = rawLineColor(colors[i]);
            generator->colors.push_back({c.r, c.g, c.b, c.a});
        }
        generator->indices.push_back(i);
    }
    return generator;
}

ModelDataShared* rawLineModelData(const Vector* points, const Vector* colors, unsigned count, GLenum primType,
                                  Model* model)
{
    ModelMeshSkin skin;
    skin.setMeshShadingType(MESH_SHADING_TYPE::mstNONE);
    skin.setGLPrimType(primType);
    return ModelDataShared::newOwnedSingleMesh(rawLineGenerator(points, colors, count, primType), std::move(skin),
                                               model);
}

MGLRawPolyline* MGLRawPolyline::New(WO* parent, const Vector* points, const Vector* colors, unsigned count)
{
    auto* model = new MGLRawPolyline(parent);
    model->onCreate(points, colors, count);
    return model;
}

MGLRawPolyline* MGLRawPolyline::New(WO* parent, const Vector* points, unsigned count)
{
    auto* model = new MGLRawPolyline(parent);
    model->onCreate(points, count);
    return model;
}

MGLRawPolyline::~MGLRawPolyline() { ModelDataShared::deleteOwned(modelData); }

void MGLRawPolyline::render(const Camera& cam) { Model::render(cam); }

void MGLRawPolyline::onCreate(const Vector* points, const Vector* colors, unsigned count)
{
    modelData = rawLineModelData(points, colors, count, GL_LINE_STRIP, this);
}

void MGLRawPolyline::onCreate(const Vector* points, unsigned count) { onCreate(points, nullptr, count); }

} // namespace Kelm
