#pragma once

#include "model/MGL.h"

#include <GL/glew.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kelm
{

class GLSLShader;

// One sky-box vertex as the buffer holds it: texture coordinates at 0, colour at 8, normal at 12,
// position at 24.
struct SkyBoxVertex
{
    float u = 0.0f;
    float v = 0.0f;
    std::uint8_t color[4] = {255, 255, 255, 255};
    float normal[3] = {0.0f, 0.0f, 0.0f};
    float position[3] = {0.0f, 0.0f, 0.0f};
};
static_assert(sizeof(SkyBoxVertex) == 36);

// u of the texture strip at both edges of each face, face by face: 0, 1/6, 1/6, 1/3, ..., 5/6, 1.
std::array<float, 12> skyBoxTexU();
// The cube of half edge size: four vertices per face, the faces y = +s, x = +s, y = -s, x = -s,
// z = -s, z = +s taking consecutive sixths of one horizontal texture strip, normals pointing in.
std::array<SkyBoxVertex, 24> skyBoxVertices(float size, const std::array<float, 12>& texU);
// Two triangles per face.
std::array<std::uint16_t, 36> skyBoxIndices();

// A textured cube of half edge size around the camera, moving with it at every draw and writing no
// depth, so that the scene draws over it. One skin per texture strip; it is never picked.
class MGLSkyBox : public MGL
{
public:
    // A null camera place is a programming error and aborts.
    MGLSkyBox(WO* parent, std::string texturePath, Camera** camera, float size);
    MGLSkyBox(WO* parent, std::vector<std::string> texturePaths, Camera** camera, float size);
    ~MGLSkyBox() override;

    void render(const Camera& cam) override;
    void renderSelection(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b) override;
    ModelDataShared* getModelDataShared() override { return nullptr; }
    const ModelDataShared* getModelDataShared() const override { return nullptr; }
    virtual void renderGL32(const Camera& cam);
    virtual void renderLegacy(const Camera& cam);

    float getSize() const { return size; }
    const std::array<SkyBoxVertex, 24>& getVertexData() const { return vertexData; }
    const std::array<std::uint16_t, 36>& getIndices() const { return indices; }
    GLuint getVAO() const { return vao; }

private:
    void createBuffers();
    void addStripSkin(const std::string& path);
    // The camera's position becomes the model's.
    void followCamera();

    std::array<float, 12> texU;
    float size;
    Camera** camera;
    std::array<std::uint16_t, 36> indices;
    std::array<SkyBoxVertex, 24> vertexData;
    GLuint vbo = 0;
    GLuint ibo = 0;
    GLuint vao = 0;
    std::unique_ptr<GLSLShader> skyBoxShader;
};

} // namespace Kelm
