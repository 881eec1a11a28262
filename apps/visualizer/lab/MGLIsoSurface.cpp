/*
 * Draws an iso-surface mesh as flat-shaded triangles coloured per vertex. The constructor welds
 * the mesh's vertices. unsharedTriangles then expands the indexed mesh into one render vertex per
 * index, and ModelMeshDataShared builds vertex buffers from it. One skin carries the shader and
 * draw settings. render binds that skin with the model and view matrices and draws the buffers. On
 * a compatibility profile it also applies the model matrix on the fixed-function stack.
 */
#include "lab/MGLIsoSurface.h"

#include "camera/Camera.h"
#include "gl/GLSLShaderDefaultGL32PerVertexColor.h"
#include "gl/ManagerOpenGLState.h"
#include "lab/Mesh.h"
#include "model/ModelMeshDataShared.h"
#include "model/ModelMeshRenderDataGenerator.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace Kelm
{

namespace
{

// One render vertex per index, in index order, coloured from the vertex it names.
ModelMeshRenderDataGenerator* unsharedTriangles(Mesh& mesh)
{
    auto* generator = new ModelMeshRenderDataGenerator();
    const MeshVertex* vertices = mesh.GetVertices();
    const std::uint32_t* indices = mesh.GetIndices();
    // Each index becomes its own vertex, and the new index list is simply 0, 1, 2 and so on, so n
    // triangles give 3n render vertices.
    const auto count = static_cast<std::size_t>(mesh.GetNumIndices());
    generator->vertices.reserve(count);
    generator->colors.reserve(count);
    generator->indices.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const MeshVertex& v = vertices[indices[i]];
        generator->vertices.emplace_back(v.x, v.y, v.z);
        // Alpha is fixed at 255.
        generator->colors.push_back({v.color.r, v.color.g, v.color.b, 255});
        generator->indices.push_back(static_cast<std::uint32_t>(i));
    }
    generator->numColorChannels = GL_RGBA;
    ModelMeshRenderDataGenerator::TexCoordSet texCoords;
    // One zero texture coordinate per vertex keeps this array as long as the vertex and colour
    // arrays.
    texCoords.coords.assign(count, {0, 0, 0, 0});
    texCoords.dimensionality = GL_TEXTURE_2D;
    generator->texCoordSets.push_back(std::move(texCoords));
    return generator;
}

} // namespace

MGLIsoSurface::MGLIsoSurface(WO* parent, Mesh* surfaceMesh) : MGL(parent), mesh(surfaceMesh)
{
    // A null mesh prints a message, waits for a key and ends the process.
    if (mesh == nullptr)
    {
        std::cout << "ERROR: MGLIsoSurface was passed NULL mesh. Press Key to Exit\n" << std::flush;
        (void)std::getchar();
        std::exit(-1);
    }
    std::cout << "vc " << mesh->GetNumVertices() << "\n"
              << "ic " << mesh->GetNumIndices() << "\n\n";
    // Welding comes before the expansion, so the render data is built from the welded counts
    // printed next.
    mesh->WeldVertices(0.005f);
    std::cout << "new vc " << mesh->GetNumVertices() << "\n"
              << "new ic " << mesh->GetNumIndices() << "\n"
              << std::flush;

    meshData = std::make_unique<ModelMeshDataShared>(unsharedTriangles(*mesh));
    meshData->buildRenderData(MESH_SHADING_TYPE::mstFLAT, GL_TRIANGLES, MESH_RENDER_TYPE::mrtVBO);

    ModelMeshSkin skin;
    // Fixed-function contexts have no programs: the colours come from the vertex colour array there.
    skin.setShader(ManagerOpenGLState::isGL32OrGreater() ? GLSLShaderDefaultGL32PerVertexColor::New() : nullptr);
    skin.setMeshRenderType(MESH_RENDER_TYPE::mrtVBO);
    skin.setMeshShadingType(MESH_SHADING_TYPE::mstFLAT);
    skin.setGLPrimType(GL_TRIANGLES);
    skins.push_back(std::move(skin));
}

MGLIsoSurface::~MGLIsoSurface() = default;

void MGLIsoSurface::render(const Camera& cam)
{
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    ModelMeshSkin& skin = getSkin(0);
    if (skin.isVisible())
    {
        const Mat4 m = getModelMatrix();
        // On a compatibility profile the model matrix is also multiplied onto the fixed-function
        // modelview stack. It is popped only after the skin is unbound.
        const bool pushed = ManagerOpenGLState::isCompatibilityProfile();
        if (pushed)
        {
            glMatrixMode(GL_MODELVIEW);
            glPushMatrix();
            glMultMatrixf(m.data());
        }
        const ModelMeshSkin::RenderParams params{m, getViewDisplayMatrix(cam), cam};
        skin.bind(&params);
        meshData->render(skin);
        skin.unbind();
        if (pushed)
            glPopMatrix();
    }
    // The bounding box is drawn even when the skin is hidden.
    if (showBoundingBox)
        getBoundingBox().render(cam, getModelMatrix());
}

void MGLIsoSurface::onUnused() {}

} // namespace Kelm
