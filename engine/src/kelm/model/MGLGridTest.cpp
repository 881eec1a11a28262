#include "core/KelmGLTestSupport.h"
#include "model/MGLGrid.h"
#include "model/MGLGridLinesRegular2D.h"
#include "model/ModelDataShared.h"
#include "model/ModelMesh.h"
#include "model/ModelMeshDataShared.h"
#include "model/ModelMeshRenderDataGenerator.h"
#include "model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace Kelm
{
namespace
{

// Rows of a rectangular grid in the XY plane: point (row r, column c) at (c x dx, r x dy, 0).
GridPoints planarGrid(std::size_t rows, std::size_t columns, double dx, double dy)
{
    GridPoints points(rows);
    for (std::size_t r = 0; r < rows; ++r)
        for (std::size_t c = 0; c < columns; ++c)
            points[r].emplace_back(static_cast<double>(c) * dx, static_cast<double>(r) * dy, 0.0);
    return points;
}

TEST(MGLGridTables, ThreeRowsOfFourGiveTwelveTrianglesInByteIndicesListedColumnByColumn)
{
    const std::vector<std::uint32_t> indices = gridTriangleIndices(4, 3);
    // 6 x (4 - 1) x (3 - 1)
    ASSERT_EQ(indices.size(), 36u);
    EXPECT_EQ(gridIndexTypeForCount(indices.size()), static_cast<GLenum>(GL_UNSIGNED_BYTE));
    // Cell (row 0, column 0): (0 + 1) x 4 + 0, 0 + 1, 0, 1, 4, 4 + 1.
    EXPECT_EQ(std::vector<std::uint32_t>(indices.begin(), indices.begin() + 6),
              (std::vector<std::uint32_t>{4, 1, 0, 1, 4, 5}));
    // The second cell is the one above it in the same column: row 1, column 0.
    EXPECT_EQ(std::vector<std::uint32_t>(indices.begin() + 6, indices.begin() + 12),
              (std::vector<std::uint32_t>{8, 5, 4, 5, 8, 9}));
    // The last cell: row 1, column 2, its far corner the last point 2 x 4 + 3.
    EXPECT_EQ(std::vector<std::uint32_t>(indices.end() - 6, indices.end()),
              (std::vector<std::uint32_t>{10, 7, 6, 7, 10, 11}));
}

TEST(MGLGridTables, IndexWidthFollowsTheCountAtEachBoundary)
{
    const struct
    {
        std::uint64_t count;
        GLenum type;
    } cases[] = {{0, GL_UNSIGNED_BYTE},    {255, GL_UNSIGNED_BYTE},   {256, GL_UNSIGNED_SHORT},
                 {65535, GL_UNSIGNED_SHORT}, {65536, GL_UNSIGNED_INT}, {1u << 31, GL_UNSIGNED_INT}};
    for (const auto& c : cases)
        EXPECT_EQ(gridIndexTypeForCount(c.count), c.type) << c.count;
}

TEST(MGLGridTables, ASingleRowOrColumnHasNoCellsAndNoTextureDivisionByZero)
{
    EXPECT_TRUE(gridTriangleIndices(1, 5).empty());
    EXPECT_TRUE(gridTriangleIndices(5, 1).empty());

    // One row of three points 2 apart: u runs 0, 0.5, 1; the row has no extent down, so v is 0.
    const std::vector<float> row = gridTexCoords(planarGrid(1, 3, 2, 1), 3);
    EXPECT_EQ(row, (std::vector<float>{0, 0, 0.5f, 0, 1, 0}));
    // One column of three points: u is 0, v runs 1, 0.5, 0.
    const std::vector<float> column = gridTexCoords(planarGrid(3, 1, 1, 2), 3);
    EXPECT_EQ(column, (std::vector<float>{0, 1, 0, 0.5f, 0, 0}));
    // One point: both 0.
    EXPECT_EQ(gridTexCoords(planarGrid(1, 1, 1, 1), 1), (std::vector<float>{0, 0}));
}

TEST(MGLGridTables, TextureCoordinatesSpanTheFirstRowAndColumn)
{
    // 3 rows x 4 columns, 3 apart along X and 5 along Y: the first row runs from (0, 0) to (9, 0),
    // the first column from (0, 0) to (0, 10).
    const std::vector<float> uv = gridTexCoords(planarGrid(3, 4, 3, 5), 12);
    ASSERT_EQ(uv.size(), 24u);
    const auto at = [&uv](std::size_t point) { return std::vector<float>{uv[2 * point], uv[2 * point + 1]}; };
    EXPECT_EQ(at(0), (std::vector<float>{0, 1}));
    EXPECT_EQ(at(3), (std::vector<float>{1, 1}));
    EXPECT_EQ(at(8), (std::vector<float>{0, 0}));
    EXPECT_EQ(at(11), (std::vector<float>{1, 0}));
    // Point (row 1, column 1) at (3, 5): u = 3 / 9, v = 1 - 5 / 10.
    EXPECT_FLOAT_EQ(at(5)[0], 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(at(5)[1], 0.5f);
    // Entries past the given points stay 0: the grid lines ask for more than their four corners.
    const std::vector<float> padded = gridTexCoords(planarGrid(2, 2, 1, 1), 6);
    EXPECT_EQ(std::vector<float>(padded.begin() + 8, padded.end()), (std::vector<float>{0, 0, 0, 0}));
}

TEST(MGLGridTables, RegularGridLinesOfElevenBySixPoints)
{
    // Lengths 10 and 5 at spacing 1: 11 x 6 points, 2 x 10 x 6 + 2 x 11 x 5 indices.
    const std::vector<std::uint32_t> indices = gridLineIndices(11, 6);
    ASSERT_EQ(indices.size(), 230u);
    EXPECT_EQ(gridIndexTypeForCount(indices.size()), static_cast<GLenum>(GL_UNSIGNED_BYTE));
    // Point v = column x 6 + row. Along X first: (0, 6), (1, 7) ...; the last X line joins the top
    // points of columns 9 and 10: (9 x 6 + 5, 10 x 6 + 5).
    EXPECT_EQ(std::vector<std::uint32_t>(indices.begin(), indices.begin() + 4), (std::vector<std::uint32_t>{0, 6, 1, 7}));
    EXPECT_EQ(indices[118], 59u);
    EXPECT_EQ(indices[119], 65u);
    // Then along Y: (0, 1) ... and last the top segment of column 10: (64, 65).
    EXPECT_EQ(indices[120], 0u);
    EXPECT_EQ(indices[121], 1u);
    EXPECT_EQ(indices[228], 64u);
    EXPECT_EQ(indices[229], 65u);
}

TEST(MGLGridTables, OnlyRectangularPointArraysMakeAGrid)
{
    EXPECT_EQ(gridShapeError(planarGrid(3, 4, 1, 1)), "");
    EXPECT_EQ(gridShapeError(planarGrid(1, 1, 1, 1)), "");
    GridPoints ragged = planarGrid(3, 4, 1, 1);
    ragged[2].pop_back();
    GridPoints emptyRow = planarGrid(2, 2, 1, 1);
    emptyRow[0].clear();
    const struct
    {
        const char* name;
        GridPoints points;
    } refused[] = {{"no rows", {}}, {"a short last row", ragged}, {"an empty first row", emptyRow}};
    for (const auto& c : refused)
        EXPECT_NE(gridShapeError(c.points), "") << c.name;
    EXPECT_EQ(gridShapeError(ragged), "row 2 of the grid holds 3 points, the first row 4");
}

// ---- The models, with a context to send their meshes to ----------------------------------------

class GridModels : public test::RenderingOnGLPath
{
protected:
    GridModels() : RenderingOnGLPath("3.3") {}


    // The steps in the order the grid world object runs them; what they print.
    static std::string build(MGLGrid& grid, int splitDepth = 0)
    {
        return test::captured([&] {
            grid.createVertices();
            grid.createIndices();
            grid.createNormals();
            grid.createTexCoords();
            grid.createColors(nullptr);
            grid.createMesh(splitDepth);
        });
    }
    // Deletes the grid and returns what its destructor printed.
    static std::string destroy(std::unique_ptr<MGLGrid>& grid)
    {
        return test::captured([&] { grid.reset(); });
    }
};

TEST_F(GridModels, ThreeRowsOfFourBecomeOneSmoothMeshOfTheScaledPoints)
{
    std::unique_ptr<MGLGrid> grid(MGLGrid::New(nullptr, planarGrid(3, 4, 3, 5), {2, 1, 0.5}, {}));
    grid->createVertices();
    grid->createIndices();
    EXPECT_EQ(grid->getIndexType(), static_cast<GLenum>(GL_UNSIGNED_BYTE));
    EXPECT_EQ(grid->getNumIndices(), 36u);
    EXPECT_EQ(grid->getIndexArray(), gridTriangleIndices(4, 3));
    // Point (row 2, column 3) at (9, 10, 0) scaled by (2, 1, 0.5).
    EXPECT_EQ(std::vector<float>(grid->getVertexArray().end() - 3, grid->getVertexArray().end()),
              (std::vector<float>{18, 10, 0}));
    const std::string printed = test::captured([&] {
        grid->createTexCoords();
        grid->createColors(nullptr);
    });
    EXPECT_EQ(printed, "");
    EXPECT_EQ(grid->getColorArray(), std::vector<std::uint8_t>(48, 255));
    EXPECT_EQ(test::captured([&] { grid->createMesh(0); }).rfind("Making VBO\n", 0), 0u);

    // The client arrays are gone; the mesh holds the points, the triangles and (u, v, 0) per point.
    EXPECT_TRUE(grid->getVertexArray().empty());
    EXPECT_TRUE(grid->getIndexArray().empty());
    EXPECT_EQ(grid->getNumTriangles(), 12u);
    ASSERT_EQ(grid->getModelDataShared()->getMeshes().size(), 1u);
    const ModelMeshRenderDataGenerator& generator = test::generatorOf(*grid);
    EXPECT_EQ(generator.vertices.size(), 12u);
    EXPECT_EQ(generator.indices, gridTriangleIndices(4, 3));
    EXPECT_EQ(generator.numColorChannels, static_cast<GLenum>(GL_RGBA));
    EXPECT_EQ(generator.texCoordSets.at(0).coords.at(3), (std::array<float, 4>{1, 1, 0, 0}));
    EXPECT_EQ(generator.texCoordSets.at(0).coords.at(8), (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_EQ(grid->getModelDataShared()->getMeshes().front()->getSkin().getMeshShadingType(),
              MESH_SHADING_TYPE::mstSMOOTH);
    // The box of the scaled points: (0, 0, 0) to (18, 10, 0).
    EXPECT_EQ(grid->getBoundingBox().getMin(), Vector(0, 0, 0));
    EXPECT_EQ(grid->getBoundingBox().getMax(), Vector(18, 10, 0));
    EXPECT_EQ(grid->getCompositeVertexList().size(), 12u);
    // The destructor names the one mesh data it deletes.
    const std::string deleted = destroy(grid);
    EXPECT_EQ(std::count(deleted.begin(), deleted.end(), '\n'), 1) << deleted;
}

TEST_F(GridModels, PointColoursAreAnnouncedOnceAndGoToTheirPoints)
{
    const GridColors colors = {{{std::uint8_t{1}, 2, 3, 4}, {std::uint8_t{5}, 6, 7, 8}},
                               {{std::uint8_t{9}, 10, 11, 12}, {std::uint8_t{13}, 14, 15, 16}}};
    std::unique_ptr<MGLGrid> grid(MGLGrid::New(nullptr, planarGrid(2, 2, 1, 1), {1, 1, 1}, colors));
    EXPECT_EQ(build(*grid).rfind("Colors are used.\nMaking VBO\n", 0), 0u);
    const ModelMeshRenderDataGenerator& generator = test::generatorOf(*grid);
    ASSERT_EQ(generator.colors.size(), 4u);
    EXPECT_EQ(generator.colors[2], (std::array<std::uint8_t, 4>{9, 10, 11, 12}));
    EXPECT_EQ(generator.colors[3], (std::array<std::uint8_t, 4>{13, 14, 15, 16}));
    (void)destroy(grid);
}

TEST_F(GridModels, InputThatIsNoGridIsRefusedAndLeavesAnEmptyModel)
{
    GridPoints ragged = planarGrid(3, 4, 1, 1);
    ragged[1].pop_back();
    const struct
    {
        const char* name;
        GridPoints points;
        GridColors colors;
        const char* error;
        std::size_t meshPoints;
        std::size_t triangles;
    } cases[] = {
        {"no rows", {}, {}, "MGLGrid refuses its points: the grid has no rows", 0, 0},
        {"a short row", ragged, {}, "MGLGrid refuses its points: row 1 of the grid holds 3 points", 0, 0},
        // The points stand; only the colours go.
        {"colours of another shape", planarGrid(2, 2, 1, 1), GridColors(1, std::vector<kelmColor4ub>(2)),
         "MGLGrid refuses its point colours: the colours have 1 rows, the points 2", 4, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MGLGrid> grid;
        const std::string refused =
            test::captured([&] { grid.reset(MGLGrid::New(nullptr, c.points, {1, 1, 1}, c.colors)); });
        EXPECT_NE(refused.find(std::string("ERROR: ")), std::string::npos) << refused;
        EXPECT_NE(refused.find(c.error), std::string::npos) << refused;
        EXPECT_EQ(build(*grid).find("Colors are used."), std::string::npos);
        EXPECT_EQ(grid->getNumTriangles(), c.triangles);
        EXPECT_EQ(test::generatorOf(*grid).vertices.size(), c.meshPoints);
        (void)destroy(grid);
    }
}

TEST_F(GridModels, ASplitGridHoldsItsOctantPiecesEachWithMeshDataOfItsOwn)
{
    // 5 x 5 points over (0, 0) to (4, 4) and a z that rises with x, so that the octants around the
    // middle (2, 2, z) split it into four quarters of 2 x 2 cells.
    GridPoints points(5);
    for (std::size_t r = 0; r < 5; ++r)
        for (std::size_t c = 0; c < 5; ++c)
            points[r].emplace_back(static_cast<double>(c), static_cast<double>(r), static_cast<double>(c));
    std::unique_ptr<MGLGrid> grid(MGLGrid::New(nullptr, points, {1, 1, 1}, {}));
    (void)build(*grid, 1);
    const auto& meshes = grid->getModelDataShared()->getMeshes();
    ASSERT_GT(meshes.size(), 1u);
    std::size_t triangles = 0;
    for (std::size_t i = 0; i < meshes.size(); ++i)
    {
        triangles += test::generatorOf(*grid, i).indices.size() / 3;
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(meshes[i]->getMeshDataShared(), meshes[j]->getMeshDataShared());
    }
    // Every one of the 2 x 4 x 4 triangles lands in at least one piece.
    EXPECT_GE(triangles, 32u);
    const auto pieces = static_cast<std::ptrdiff_t>(meshes.size());
    const std::string deleted = destroy(grid);
    EXPECT_EQ(std::count(deleted.begin(), deleted.end(), '\n'), pieces);
}

TEST_F(GridModels, RegularLinesOfTenByFiveAreUnlitLinesNeverPickedAndWritingNoDepth)
{
    const kelmColor4ub green(std::uint8_t{0}, 255, 0, 255);
    std::unique_ptr<MGLGridLinesRegular2D> lines;
    const std::string made =
        test::captured([&] { lines.reset(MGLGridLinesRegular2D::New(nullptr, 10, 1, 5, 1, &green)); });
    EXPECT_EQ(made.find("Making VBO"), std::string::npos) << made;
    EXPECT_EQ(made.find("ERROR"), std::string::npos) << made;
    EXPECT_EQ(lines->getNumColumns(), 11u);
    EXPECT_EQ(lines->getNumRows(), 6u);
    EXPECT_EQ(lines->getNumIndices(), 230u);
    EXPECT_EQ(lines->getIndexType(), static_cast<GLenum>(GL_UNSIGNED_BYTE));
    const ModelMeshRenderDataGenerator& generator = test::generatorOf(*lines);
    EXPECT_EQ(generator.glPrimType, static_cast<GLenum>(GL_LINES));
    EXPECT_EQ(generator.indices, gridLineIndices(11, 6));
    EXPECT_EQ(generator.colors.at(65), (std::array<std::uint8_t, 4>{0, 255, 0, 255}));
    // The last point, column 10 and row 5, at (10 x 1, 5 x 1, 0).
    EXPECT_EQ(generator.vertices.at(65), Vector(10, 5, 0));
    // The four corners frame the texture coordinates; every other point's are 0.
    const auto& uv = generator.texCoordSets.at(0).coords;
    EXPECT_EQ(uv.at(1), (std::array<float, 4>{1, 1, 0, 0}));
    EXPECT_EQ(uv.at(3), (std::array<float, 4>{1, 0, 0, 0}));
    for (std::size_t v = 4; v < uv.size(); ++v)
        EXPECT_EQ(uv[v], (std::array<float, 4>{0, 0, 0, 0})) << v;
    const ModelMeshSkin& skin = lines->getModelDataShared()->getMeshes().front()->getSkin();
    EXPECT_EQ(skin.getMeshShadingType(), MESH_SHADING_TYPE::mstNONE);
    EXPECT_EQ(skin.getGLPrimType(), static_cast<GLenum>(GL_LINES));
    EXPECT_EQ(lines->getBoundingBox().getMax(), Vector(10, 5, 0));

    // Picking draws nothing; drawing turns depth writes off for good and leaves them on in GL.
    const std::unique_ptr<Camera> cam = test::PixelGrid{64, 64}.camera(Mat4());
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    lines->renderSelection(*cam, 255, 255, 255);
    EXPECT_EQ(test::GLTestWindow::pixelAt(32, 32), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
    EXPECT_TRUE(lines->writeDepth);
    (void)test::captured([&] { lines->render(*cam); });
    EXPECT_FALSE(lines->writeDepth);
    GLboolean writes = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
    EXPECT_EQ(writes, GL_TRUE);
    (void)test::captured([&] { lines.reset(); });
}

TEST_F(GridModels, ASpacingThatGivesNoLinesIsRefused)
{
    for (const float spacing : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        SCOPED_TRACE(spacing);
        std::unique_ptr<MGLGridLinesRegular2D> lines;
        const std::string printed =
            test::captured([&] { lines.reset(MGLGridLinesRegular2D::New(nullptr, 10, spacing, 5, 1, nullptr)); });
        EXPECT_NE(printed.find("ERROR: "), std::string::npos) << printed;
        EXPECT_EQ(lines->getNumIndices(), 0u);
        EXPECT_TRUE(test::generatorOf(*lines).vertices.empty());
        (void)test::captured([&] { lines.reset(); });
    }
}

} // namespace
} // namespace Kelm
