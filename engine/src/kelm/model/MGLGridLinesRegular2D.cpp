/*
 * Draws a regular lattice of lines by reusing the grid machinery. onCreate turns the lengths and
 * spacings into point counts and runs the six grid steps in order, with this class's own vertex,
 * index and mesh steps. It then marks the single mesh as unlit GL_LINES. Drawing turns depth
 * writes off, and picking draws nothing.
 */
#include "model/MGLGridLinesRegular2D.h"

#include "core/KelmUtils.h"
#include "gl/ManagerOpenGLState.h"
#include "model/ModelDataShared.h"
#include "model/ModelMesh.h"
#include "model/ModelMeshDataShared.h"
#include "model/ModelMeshRenderDataGenerator.h"

#include <fmt/core.h>

#include <cmath>

namespace Kelm
{

namespace
{

// Positions along one axis: length / spacing + 1, in float, truncated; 0 when that is no count.
std::size_t linePositions(float length, float spacing)
{
    // Length 10 at spacing 1 gives 11 positions, while 10 at spacing 3 gives 4 (0, 3, 6, 9), so
    // the far edge gets a line only when the spacing divides the length.
    const float count = length / spacing + 1.0f;
    // Zero spacing gives infinity, NaN gives NaN and a negative spacing gives a count below 1; all
    // of these return 0, as does any count above 1e9.
    if (!std::isfinite(count) || count < 1.0f || count > 1e9f)
        return 0;
    return static_cast<std::size_t>(count);
}

} // namespace

MGLGridLinesRegular2D* MGLGridLinesRegular2D::New(WO* parent, float lengthX, float spacingX, float lengthY,
                                                  float spacingY, const kelmColor4ub* color)
{
    auto* grid = new MGLGridLinesRegular2D(parent);
    grid->lineWidth = 1.0f;
    grid->onCreate(lengthX, spacingX, lengthY, spacingY, color);
    return grid;
}

void MGLGridLinesRegular2D::onCreate(float lx, float sx, float ly, float sy, const kelmColor4ub* color)
{
    lengthX = lx;
    spacingX = sx;
    lengthY = ly;
    spacingY = sy;
    numColumns = linePositions(lx, sx);
    numRows = linePositions(ly, sy);
    if (numColumns == 0 || numRows == 0)
    {
        fmt::print("ERROR: {:s}: MGLGridLinesRegular2D refuses lengths ({:g}, {:g}) at spacings ({:g}, {:g}); "
                   "no lines are made...\n",
                   sourceLocationToString(), lx, ly, sx, sy);
        // Both counts are zeroed, so one bad axis leaves no points at all rather than a single
        // line of them.
        numColumns = numRows = 0;
    }
    // The four corners only frame the texture coordinates.
    points = {{{lx, 0, 0}, {lx, ly, 0}}, {{0, 0, 0}, {0, ly, 0}}};
    createVertices();
    createIndices();
    createTexCoords();
    createNormals();
    createColors(color);
    createMesh(0);
    // createMesh here always builds a single mesh, so front() is the one to mark.
    ModelMeshSkin& skin = modelData->getMeshes().front()->getSkin();
    skin.setMeshShadingType(MESH_SHADING_TYPE::mstNONE);
    modelData->getMeshes().front()->getMeshDataShared()->getGenerator()->glPrimType = GL_LINES;
}

void MGLGridLinesRegular2D::createVertices()
{
    vertices.assign(3 * numColumns * numRows, 0.0f);
    for (std::size_t i = 0; i < numColumns; ++i)
        for (std::size_t j = 0; j < numRows; ++j)
        {
            // Point v = column × numRows + row, matching gridLineIndices; z stays 0.
            float* out = &vertices[3 * (i * numRows + j)];
            out[0] = static_cast<float>(i) * spacingX;
            out[1] = static_cast<float>(j) * spacingY;
        }
}

void MGLGridLinesRegular2D::createIndices() { setIndexArray(gridLineIndices(numColumns, numRows)); }

void MGLGridLinesRegular2D::createMesh(int)
{
    ModelMeshRenderDataGenerator* generator = fillGenerator();
    generator->glPrimType = GL_LINES;
    ModelMeshSkin skin;
    skin.setMeshShadingType(MESH_SHADING_TYPE::mstNONE);
    skin.setGLPrimType(GL_LINES);
    buildMesh(generator, std::move(skin));
}

void MGLGridLinesRegular2D::render(const Camera& cam)
{
    // The flag stays false after this call, so every later draw also writes no depth.
    writeDepth = false;
    // A core profile refuses wide lines.
    if (ManagerOpenGLState::isCompatibilityProfile() || lineWidth <= 1.0f)
        glLineWidth(lineWidth);
    Model::render(cam);
}

void MGLGridLinesRegular2D::renderSelection(const Camera&, std::uint8_t, std::uint8_t, std::uint8_t) {}

} // namespace Kelm
