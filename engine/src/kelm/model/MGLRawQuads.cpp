/*
 * Makes a set of quads from four corners each, three floats per corner. The fill is a triangle
 * mesh in the model's shared data, two triangles per quad, pushed back in depth when drawn. The
 * outline keeps its own copy of the corners and line indices: on GL 3.2 and above it is uploaded
 * to a VAO, VBO and IBO and drawn yellow through a single-colour skin, and on older GL it is drawn
 * red from client arrays. Selection goes through Model. getQuadGeometry reads one quad's world
 * centre, normal and edge lengths back from the fill's indices.
 */
#include "model/MGLRawQuads.h"

#include "camera/Camera.h"
#include "core/ManagerWindowing.h"
#include "gl/GLSLShaderDefaultGL32PerVertexColor.h"
#include "gl/GLSLShaderDefaultGL32SingleColor.h"
#include "gl/ManagerOpenGLState.h"
#include "model/ModelDataShared.h"
#include "model/ModelMesh.h"
#include "model/ModelMeshDataShared.h"
#include "model/ModelMeshRenderDataGenerator.h"

namespace Kelm
{

// Six indices per quad, for the triangles (b, b+1, b+2) and (b+2, b+3, b); quad 1 gives 4, 5, 6,
// 6, 7, 4. The size_t cast keeps 6 * quadCount from overflowing 32 bits in reserve.
std::vector<std::uint32_t> rawQuadFillIndices(std::uint32_t quadCount)
{
    std::vector<std::uint32_t> indices;
    indices.reserve(6 * static_cast<std::size_t>(quadCount));
    for (std::uint32_t i = 0; i < quadCount; ++i)
    {
        const std::uint32_t b = 4 * i;
        indices.insert(indices.end(), {b, b + 1, b + 2, b + 2, b + 3, b});
    }
    return indices;
}

// Eight indices per quad, for four edges that close back on the first corner; quad 0 gives 0, 1,
// 1, 2, 2, 3, 3, 0.
std::vector<std::uint32_t> rawQuadOutlineIndices(std::uint32_t quadCount)
{
    std::vector<std::uint32_t> indices;
    indices.reserve(8 * static_cast<std::size_t>(quadCount));
    for (std::uint32_t i = 0; i < quadCount; ++i)
    {
        const std::uint32_t b = 4 * i;
        indices.insert(indices.end(), {b, b + 1, b + 1, b + 2, b + 2, b + 3, b + 3, b});
    }
    return indices;
}

MGLRawQuads* MGLRawQuads::New(WO* parent, const float* corners, std::uint32_t quadCount)
{
    auto* model = new MGLRawQuads(parent);
    model->onCreate(corners, quadCount);
    return model;
}

MGLRawQuads* MGLRawQuads::New(WO* parent, const float* corners, std::uint32_t quadCount,
                              const std::vector<kelmColor4ub>* colors)
{
    auto* model = new MGLRawQuads(parent);
    model->onCreate(corners, quadCount, colors);
    return model;
}

MGLRawQuads::~MGLRawQuads()
{
    // Zero names were never generated, so they are skipped.
    ModelDataShared::deleteOwned(modelData);
    // Names from a context that is gone mean nothing.
    if (ManagerWindowing::windowExists())
    {
        if (vao != 0)
            glDeleteVertexArrays(1, &vao);
        for (GLuint* buffer : {&vbo, &ibo})
            if (*buffer != 0)
                glDeleteBuffers(1, buffer);
    }
}

void MGLRawQuads::onCreate(const float* corners, std::uint32_t quadCount) { onCreate(corners, quadCount, nullptr); }

void MGLRawQuads::onCreate(const float* corners, std::uint32_t quadCount, const std::vector<kelmColor4ub>* colors)
{
    // corners must hold 12 * quadCount floats. When colours are given, at() throws unless there is
    // one colour per corner.
    const std::size_t cornerCount = 4 * static_cast<std::size_t>(quadCount);
    auto* generator = new ModelMeshRenderDataGenerator();
    for (std::size_t j = 0; j < cornerCount; ++j)
    {
        generator->vertices.emplace_back(corners[3 * j], corners[3 * j + 1], corners[3 * j + 2]);
        if (colors != nullptr)
        {
            const kelmColor4ub& c = colors->at(j);
            generator->colors.push_back({c.r, c.g, c.b, c.a});
        }
    }
    generator->indices = rawQuadFillIndices(quadCount);
    ModelMeshSkin fill;
    fill.setMeshShadingType(MESH_SHADING_TYPE::mstFLAT);
    // The per-vertex colour shader is set only on GL 3.2 and above; otherwise the fill draws
    // through the fixed-function path.
    if (ManagerOpenGLState::isGL32OrGreater())
        fill.setShader(GLSLShaderDefaultGL32PerVertexColor::New());
    modelData = ModelDataShared::newOwnedSingleMesh(generator, std::move(fill), this);

    // A second copy of the corners, kept apart from the generator's, serves only the outline
    // draws.
    vertices.assign(corners, corners + 3 * cornerCount);
    numVertices = static_cast<std::uint32_t>(cornerCount);
    lineIndices = rawQuadOutlineIndices(quadCount);
    numLineIndices = static_cast<std::uint32_t>(lineIndices.size());
    lineIndexType = GL_UNSIGNED_INT;

    ModelMeshSkin outline;
    if (ManagerOpenGLState::isGL32OrGreater())
        outline.setShader(GLSLShaderDefaultGL32SingleColor::New());
    // renderOutlineGL32 draws through skins.at(currentSkin), so this skin is the one it uses.
    skins.push_back(std::move(outline));
    currentSkin = 0;
    // Only the shader path needs buffers; the legacy outline reads vertices and lineIndices
    // directly.
    if (ManagerOpenGLState::isGL32OrGreater())
        uploadOutline();
}

void MGLRawQuads::uploadOutline()
{
    if (vao == 0)
        glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    // 12 bytes per vertex (three floats) and 4 bytes per 32-bit index.
    const auto vertexBytes = static_cast<GLsizeiptr>(numVertices) * 12;
    const auto indexBytes = static_cast<GLsizeiptr>(numLineIndices) * 4;
    const struct
    {
        GLuint* name;
        GLenum target;
        GLsizeiptr bytes;
        const void* data;
    } buffers[] = {{&vbo, GL_ARRAY_BUFFER, vertexBytes, vertices.data()},
                   {&ibo, GL_ELEMENT_ARRAY_BUFFER, indexBytes, lineIndices.data()}};
    for (const auto& b : buffers)
    {
        // The first upload creates the buffer and gives it its size. Later uploads write over the
        // start of that store with glBufferSubData.
        const bool fresh = *b.name == 0;
        if (fresh)
            glGenBuffers(1, b.name);
        glBindBuffer(b.target, *b.name);
        if (fresh)
            glBufferData(b.target, b.bytes, b.data, GL_STATIC_DRAW);
        else
            glBufferSubData(b.target, 0, b.bytes, b.data);
    }
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    // The VAO is unbound first, so that it keeps the element buffer binding; the array buffer
    // binding is not VAO state and is reset afterwards.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// The fill is pushed back in depth, so that the outline in its plane wins the depth test instead of
// losing its pixels to the fill: a line's depth is not interpolated as a triangle's, and Mesa's
// differ by more than 64 units of the offset (512 holds, about 0.3 m at 30 m from the camera).
void MGLRawQuads::renderFill(const Camera& cam)
{
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 512.0f);
    Model::render(cam);
    // Switched off again so that draws after this one are not pushed back in depth.
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void MGLRawQuads::render(const Camera& cam)
{
    // The fill is drawn before the outline, so the outline is tested against the already offset
    // fill.
    if (ManagerOpenGLState::isGL32OrGreater())
    {
        renderFill(cam);
        renderOutlineGL32(cam);
        return;
    }
    // Lighting is off for both legacy draws and switched on again afterwards.
    glDisable(GL_LIGHTING);
    renderFill(cam);
    renderOutlineLegacy();
    glEnable(GL_LIGHTING);
}

// Lines carry no normal for the lights, so the yellow is given as the ambient colour as well as the
// diffuse one: the outline reads yellow whatever the lights.
void MGLRawQuads::renderOutlineGL32(const Camera& cam)
{
    // Nothing is drawn until uploadOutline has made the VAO, or when there is no skin.
    if (vao == 0 || skins.empty())
        return;
    const Mat4 n = getViewDisplayMatrix(cam);
    const Mat4 m = getModelMatrix();
    ModelMeshSkin& skin = skins.at(currentSkin);
    const kelmColor4f yellow(1.0f, 1.0f, 0.0f, 1.0f);
    skin.setDiffuse(yellow);
    skin.setAmbient(yellow);
    const ModelMeshSkin::RenderParams params{m, n, cam};
    skin.bind(&params);
    glBindVertexArray(vao);
    glDrawRangeElements(GL_LINES, 0, numVertices, static_cast<GLsizei>(numLineIndices), lineIndexType, nullptr);
    glBindVertexArray(0);
    skin.unbind();
}

void MGLRawQuads::renderOutlineLegacy()
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(position.x, position.y, position.z);
    glMultMatrixf(displayMatrix.data());
    if (!vertices.empty())
    {
        glEnable(GL_COLOR_MATERIAL);
        // The legacy outline is red, through GL_COLOR_MATERIAL.
        glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
        glEnableClientState(GL_VERTEX_ARRAY);
        // Both the vertices and the indices come from memory on the CPU side, not from buffers.
        glVertexPointer(3, GL_FLOAT, 0, vertices.data());
        glDrawRangeElements(GL_LINES, 0, numVertices, static_cast<GLsizei>(numLineIndices), lineIndexType,
                            lineIndices.data());
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    glPopMatrix();
}

void MGLRawQuads::renderSelection(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    // Selection draws the fill mesh through Model; the outline is not part of it.
    Model::renderSelection(cam, r, g, b);
}

void MGLRawQuads::getQuadGeometry(std::uint32_t quadIndex, Vector* center, Vector* normal, float* sizes)
{
    // Indices 6 * quadIndex to 6 * quadIndex + 5 give corners b, b+1, b+2, b+2, b+3, b of that
    // quad, each moved to world space by transformToGlobal.
    const ModelMeshRenderDataGenerator& generator =
        *modelData->getMeshes().at(0)->getMeshDataShared()->getGenerator();
    Vector p[6];
    for (std::size_t k = 0; k < 6; ++k)
        p[k] = transformToGlobal(generator.vertices.at(generator.indices.at(6 * static_cast<std::size_t>(quadIndex) + k)));
    // e1 runs from corner 0 to corner 1 and e2 from corner 1 to corner 2; sizes takes their
    // lengths.
    const Vector e1 = p[1] - p[0];
    const Vector e2 = p[2] - p[1];
    sizes[0] = e1.magnitude();
    sizes[1] = e2.magnitude();
    *normal = e2.getNormalized().crossProduct(e1.getNormalized());
    // The mean of all six points counts corners b and b+2 twice. For a parallelogram b + (b+2)
    // equals (b+1) + (b+3), so the mean is still the mean of the four corners.
    Vector sum;
    for (const Vector& q : p)
        sum += q;
    *center = sum / 6.0f;
}

} // namespace Kelm
