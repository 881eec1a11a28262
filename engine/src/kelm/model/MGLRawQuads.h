#pragma once

#include "model/MGL.h"

#include <GL/glew.h>

#include <cstdint>
#include <vector>

namespace Kelm
{

class kelmColor4ubList;

// Two triangles per quad of four consecutive corners: 4i, 4i + 1, 4i + 2, 4i + 2, 4i + 3, 4i.
std::vector<std::uint32_t> rawQuadFillIndices(std::uint32_t quadCount);
// The four edges of each quad as line pairs: 4i, 4i + 1, 4i + 1, 4i + 2, 4i + 2, 4i + 3, 4i + 3, 4i.
std::vector<std::uint32_t> rawQuadOutlineIndices(std::uint32_t quadCount);

// Filled quadrilaterals of four corners each (12 floats per quad), optionally coloured per corner,
// held as shared data of their own and picked through it, with their outlines drawn on top in one
// flat colour: yellow on the shader path, red on the fixed-function path. The arrays are read, not
// kept.
class MGLRawQuads : public MGL
{
public:
    static MGLRawQuads* New(WO* parent, const float* corners, std::uint32_t quadCount);
    // One colour per corner, four per quad.
    static MGLRawQuads* New(WO* parent, const float* corners, std::uint32_t quadCount,
                            const std::vector<kelmColor4ub>* colors);
    ~MGLRawQuads() override;

    void render(const Camera& cam) override;
    void renderSelection(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b) override;

    // In world coordinates: the centre (the mean of the six fill positions), the normal (unit edge 1-2
    // x unit edge 0-1) and the lengths of edges 0-1 and 1-2. A quad past the list is an out-of-range
    // error.
    virtual void getQuadGeometry(std::uint32_t quadIndex, Vector* center, Vector* normal, float* sizes);
    virtual void onCreate(const float* corners, std::uint32_t quadCount, const std::vector<kelmColor4ub>* colors);
    virtual void onCreate(const float* corners, std::uint32_t quadCount);

    const std::vector<float>& getOutlineVertices() const { return vertices; }
    const std::vector<std::uint32_t>& getOutlineIndices() const { return lineIndices; }
    GLuint getOutlineVAO() const { return vao; }

protected:
    using MGL::MGL;

private:
    void uploadOutline();
    void renderFill(const Camera& cam);
    void renderOutlineGL32(const Camera& cam);
    void renderOutlineLegacy();

    std::vector<float> vertices;
    std::vector<std::uint32_t> lineIndices;
    std::uint32_t numVertices = 0;
    std::uint32_t numLineIndices = 0;
    GLenum lineIndexType = GL_UNSIGNED_INT;
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
};

} // namespace Kelm
