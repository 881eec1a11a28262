/*
 * Builds a textured cube that follows the camera, from a fixed vertex table, an index table and a
 * texture-u table computed by free functions. The constructor fills those tables and creates the
 * GL objects once. On a 3.2+ context that is a shader, a VAO and buffers; on the fixed-function
 * path it is buffers only when VBOs are in use, else the client arrays are drawn directly. Skins
 * are added afterwards, one per texture strip, each taking its own clone of the shader. render
 * picks the GL32 or legacy draw. Either draw first copies the camera's position into the model,
 * then draws the 36 indices with depth writes off and restores the depth mask.
 */
#include "model/MGLSkyBox.h"

#include "camera/Camera.h"
#include "core/KelmUtils.h"
#include "core/ManagerEnvironmentConfiguration.h"
#include "core/ManagerWindowing.h"
#include "gl/GLSLShader.h"
#include "gl/GLSLTypes.h"
#include "gl/GLSLUniform.h"
#include "gl/KelmOpenGLErrors.h"
#include "gl/ManagerOpenGLState.h"
#include "model/MGLQuad.h"
#include "model/ManagerModelMultiplicity.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace Kelm
{

// Each face's left and right u, face by face, so each pair after the first starts where the
// previous one ended.
std::array<float, 12> skyBoxTexU()
{
    const float sixth = 1.0f / 6.0f;
    const float third = 1.0f / 3.0f;
    const float twoThirds = 2.0f / 3.0f;
    const float fiveSixths = 5.0f / 6.0f;
    return {0.0f, sixth, sixth, third, third, 0.5f, 0.5f, twoThirds, twoThirds, fiveSixths, fiveSixths, 1.0f};
}

// Lays the cube out as a readable table of rows, then copies it into the buffer layout; the colour
// keeps its white default.
std::array<SkyBoxVertex, 24> skyBoxVertices(float s, const std::array<float, 12>& texU)
{
    // The side faces run v from z = -s (0.001, off the image's edge) to z = +s; the face x = -s ends
    // 0.0001 short of 2/3.
    const float nearTwoThirds = texU[7] - 0.0001f;
    const float v0 = 0.001f;
    struct Row
    {
        float x, y, z, nx, ny, nz, u, v;
    };
    // The four side faces go round their rim, but the z faces list their corners in a zigzag. On
    // the z faces u runs along y and v along x, so their image is turned a quarter relative to the
    // sides.
    const Row rows[24] = {
        {-s, s, -s, 0, -1, 0, texU[0], v0},
        {s, s, -s, 0, -1, 0, texU[1], v0},
        {s, s, s, 0, -1, 0, texU[1], 1},
        {-s, s, s, 0, -1, 0, texU[0], 1},
        {s, s, -s, -1, 0, 0, texU[2], v0},
        {s, -s, -s, -1, 0, 0, texU[3], v0},
        {s, -s, s, -1, 0, 0, texU[3], 1},
        {s, s, s, -1, 0, 0, texU[2], 1},
        {-s, -s, -s, 0, 1, 0, texU[5], v0},
        {s, -s, -s, 0, 1, 0, texU[4], v0},
        {s, -s, s, 0, 1, 0, texU[4], 1},
        {-s, -s, s, 0, 1, 0, texU[5], 1},
        {-s, s, -s, 1, 0, 0, nearTwoThirds, v0},
        {-s, -s, -s, 1, 0, 0, texU[6], v0},
        {-s, -s, s, 1, 0, 0, texU[6], 1},
        {-s, s, s, 1, 0, 0, nearTwoThirds, 1},
        {s, s, -s, 0, 0, 1, texU[9], v0},
        {-s, s, -s, 0, 0, 1, texU[9], 1},
        {s, -s, -s, 0, 0, 1, texU[8], v0},
        {-s, -s, -s, 0, 0, 1, texU[8], 1},
        {s, s, s, 0, 0, -1, texU[10], v0},
        {-s, s, s, 0, 0, -1, texU[10], 1},
        {s, -s, s, 0, 0, -1, texU[11], v0},
        {-s, -s, s, 0, 0, -1, texU[11], 1},
    };
    // Default member initialisers leave every colour at opaque white, which the legacy colour
    // array reads.
    std::array<SkyBoxVertex, 24> vertices;
    for (std::size_t i = 0; i < vertices.size(); ++i)
    {
        const Row& r = rows[i];
        vertices[i].u = r.u;
        vertices[i].v = r.v;
        vertices[i].normal[0] = r.nx;
        vertices[i].normal[1] = r.ny;
        vertices[i].normal[2] = r.nz;
        vertices[i].position[0] = r.x;
        vertices[i].position[1] = r.y;
        vertices[i].position[2] = r.z;
    }
    return vertices;
}

// The two faces of z run their second triangle the other way round.
std::array<std::uint16_t, 36> skyBoxIndices()
{
    std::array<std::uint16_t, 36> indices{};
    for (std::uint16_t f = 0; f < 6; ++f)
    {
        // The first vertex of face f: face 4 starts at 16 and gives 16, 17, 18, 17, 18, 19.
        const auto b = static_cast<std::uint16_t>(4 * f);
        // Faces 0 to 3 fan from corner b, while the zigzag z faces take their second triangle from
        // corners 1, 2, 3.
        const std::array<std::uint16_t, 6> face =
            f < 4 ? std::array<std::uint16_t, 6>{b, std::uint16_t(b + 1), std::uint16_t(b + 2), b, std::uint16_t(b + 2),
                                                 std::uint16_t(b + 3)}
                  : std::array<std::uint16_t, 6>{b, std::uint16_t(b + 1), std::uint16_t(b + 2), std::uint16_t(b + 1),
                                                 std::uint16_t(b + 2), std::uint16_t(b + 3)};
        for (std::size_t k = 0; k < 6; ++k)
            indices[6 * f + k] = face[k];
    }
    return indices;
}

// A single strip is the list form with one path.
MGLSkyBox::MGLSkyBox(WO* parent, std::string texturePath, Camera** cameraPlace, float halfEdge)
    : MGLSkyBox(parent, std::vector<std::string>{std::move(texturePath)}, cameraPlace, halfEdge)
{
}

// texU is declared before vertexData, so it is initialised before skyBoxVertices reads it;
// reordering those members in the header would pass an unset table.
MGLSkyBox::MGLSkyBox(WO* parent, std::vector<std::string> texturePaths, Camera** cameraPlace, float halfEdge)
    : MGL(parent), texU(skyBoxTexU()), size(halfEdge), camera(cameraPlace), indices(skyBoxIndices()),
      vertexData(skyBoxVertices(halfEdge, texU))
{
    // The camera place is dereferenced on every draw, so a null place aborts here with a message
    // the death test matches.
    if (camera == nullptr)
    {
        std::cout << "ERROR: User passed nullptr cam into MGLSkyBox Constructor. " << sourceLocationToString() << "\n";
        std::cout.flush();
        std::abort();
    }
    // The box writes no depth, so anything drawn afterwards covers it.
    writeDepth = false;
    // Buffers and the shader come first because addStripSkin clones skyBoxShader.
    createBuffers();
    // Skins keep the order of the paths.
    for (const std::string& path : texturePaths)
        addStripSkin(path);
}

void MGLSkyBox::createBuffers()
{
    const bool shaderPath = ManagerOpenGLState::isGL32OrGreater();
    if (shaderPath)
    {
        const std::string& mm = ManagerEnvironmentConfiguration::getSharedMultimediaPath();
        // The shader may come back null if the program does not build; no uniforms are added then,
        // and renderGL32 later draws nothing.
        skyBoxShader.reset(GLSLShader::New(mm + "/shaders/skyboxGL4.vert", mm + "/shaders/skyboxGL4.frag", "", 4, 5, 3));
        if (skyBoxShader != nullptr)
        {
            // Uniform order matters: renderGL32 sets uniform 1 as the model matrix.
            skyBoxShader->addUniform(new GLSLUniform("TexUnit0", atSAMPLER2D, skyBoxShader->getShaderHandle()));
            skyBoxShader->addUniform(new GLSLUniform("ModelMat", atMAT4, skyBoxShader->getShaderHandle()));
        }
        // The VAO is bound before the buffers so that the element buffer binding and attribute
        // pointers below are recorded in it.
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
    }
    else if (!ManagerModelMultiplicity::isUsingVBOs())
        return;
    else
        printOpenGLErrors(232, nullptr, glErrorLocation(std::source_location::current()));
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // sizeof on the std::array gives the whole table: 24 x 36 = 864 bytes, and 36 shorts = 72
    // bytes below.
    glBufferData(GL_ARRAY_BUFFER, sizeof vertexData, vertexData.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices.data(), GL_STATIC_DRAW);
    if (shaderPath)
    {
        constexpr GLsizei stride = sizeof(SkyBoxVertex);
        // Only position (attribute 0) and texture coordinates (attribute 2) reach the shader;
        // normal and colour are left out.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(SkyBoxVertex, position)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(SkyBoxVertex, u)));
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(2);
        // The VAO is unbound before any buffer, so it keeps its element buffer; the array buffer
        // binding is not VAO state and can be cleared.
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return;
    }
    // On the legacy path both bindings are cleared, so unrelated client-array draws do not read
    // these buffers.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    printOpenGLErrors(233, nullptr, glErrorLocation(std::source_location::current()));
}

void MGLSkyBox::addStripSkin(const std::string& path)
{
    ModelMeshSkin skin(loadTexOrDefault(path));
    Tex& texture = skin.getTextures().front();
    // Linear filtering and edge clamping keep a face's outer texels from sampling or wrapping into
    // the neighbouring sixth or the strip's far end.
    texture.setMinFilter(GL_LINEAR);
    texture.setMagFilter(GL_LINEAR);
    texture.setWrapS(GL_CLAMP_TO_EDGE);
    texture.setWrapT(GL_CLAMP_TO_EDGE);
    // Each skin owns its own shader copy; if the program did not build, the skin gets none.
    if (ManagerOpenGLState::isGL32OrGreater())
        skin.setShader(skyBoxShader != nullptr ? skyBoxShader->clone() : nullptr);
    // All strips go on mesh 0; the first added stays the current skin.
    addSkin(std::move(skin), 0);
}

MGLSkyBox::~MGLSkyBox()
{
    // With no window, no GL call is made.
    if (!ManagerWindowing::windowExists())
        return;
    if (vao != 0)
        glDeleteVertexArrays(1, &vao);
    // ibo is always created right after vbo, so a nonzero vbo means both exist.
    if (vbo != 0)
    {
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
    }
}

void MGLSkyBox::render(const Camera& cam) { drawOnContextPath(&MGLSkyBox::renderGL32, &MGLSkyBox::renderLegacy, cam); }

// Selection draws nothing, so the box is never picked.
void MGLSkyBox::renderSelection(const Camera&, std::uint8_t, std::uint8_t, std::uint8_t) {}

// Reads through the place at each draw, so whatever camera the place holds at that moment is
// followed.
void MGLSkyBox::followCamera() { position = (*camera)->getPosition(); }

void MGLSkyBox::renderGL32(const Camera& cam)
{
    followCamera();
    // Without its program (a shader file that would not build) the box draws nothing.
    if (skins.empty() || vao == 0 || skins.at(currentSkin).getShader() == nullptr)
        return;
    // The display matrix with its translation entries replaced by the camera's position and w set
    // to 1.
    Mat4 m = displayMatrix;
    m.at(3, 0) = position.x;
    m.at(3, 1) = position.y;
    m.at(3, 2) = position.z;
    m.at(3, 3) = 1.0f;
    ModelMeshSkin& skin = skins.at(currentSkin);
    const ModelMeshSkin::RenderParams params{m, m, cam};
    skin.bind(&params);
    // Uniform 1 is ModelMat, the second uniform added in createBuffers.
    if (GLSLShader* shader = skin.getShader(); shader != nullptr && shader->getNumUniforms() > 1)
        shader->getUniform(1).setValue(m.data());
    glDepthMask(writeDepth ? GL_TRUE : GL_FALSE);
    glBindVertexArray(vao);
    // 36 unsigned-short indices over vertices 0 to 23, read from the VAO's element buffer at
    // offset 0.
    glDrawRangeElements(GL_TRIANGLES, 0, 23, 36, GL_UNSIGNED_SHORT, nullptr);
    glBindVertexArray(0);
    // The depth mask is put back to GL_TRUE, so later draws write depth again.
    if (!writeDepth)
        glDepthMask(GL_TRUE);
    skin.unbind();
}

void MGLSkyBox::renderLegacy(const Camera&)
{
    // On this path the position is applied with glTranslatef before the display matrix.
    followCamera();
    if (skins.empty())
        return;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(position.x, position.y, position.z);
    glMultMatrixf(displayMatrix.data());
    ModelMeshSkin& skin = skins.at(currentSkin);
    skin.bind();
    // Lighting is disabled so the strip and white vertex colours show unlit.
    glDisable(GL_LIGHTING);
    const bool buffers = vbo != 0;
    // Byte offsets into the bound buffer, or addresses in the client copy.
    const std::uintptr_t base = buffers ? 0 : reinterpret_cast<std::uintptr_t>(vertexData.data());
    // Turns a field offset into the pointer form the array calls take, whether a buffer offset or
    // a client address.
    const auto at = [base](std::size_t offset) { return reinterpret_cast<const void*>(base + offset); };
    // Indices come from the bound ibo at offset 0, or straight from the indices array.
    const void* indexSource = buffers ? nullptr : indices.data();
    if (buffers)
    {
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    }
    glDepthMask(writeDepth ? GL_TRUE : GL_FALSE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    constexpr GLsizei stride = sizeof(SkyBoxVertex);
    glTexCoordPointer(2, GL_FLOAT, stride, at(offsetof(SkyBoxVertex, u)));
    // Every colour is opaque white, so the texture shows as it is.
    glColorPointer(4, GL_UNSIGNED_BYTE, stride, at(offsetof(SkyBoxVertex, color)));
    glNormalPointer(GL_FLOAT, stride, at(offsetof(SkyBoxVertex, normal)));
    glVertexPointer(3, GL_FLOAT, stride, at(offsetof(SkyBoxVertex, position)));
    glDrawRangeElements(GL_TRIANGLES, 0, 23, 36, GL_UNSIGNED_SHORT, indexSource);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    if (buffers)
    {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    if (!writeDepth)
        glDepthMask(GL_TRUE);
    skin.unbind();
    glPopMatrix();
}

} // namespace Kelm
