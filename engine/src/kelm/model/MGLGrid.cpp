/*
 * Turns a rectangular array of points into a triangle mesh held in shared model data, and supplies
 * the index and texture tables that the regular line grid reuses. The constructor checks the shape
 * and keeps the points, scale and optional colours. The create steps then fill client-side vertex,
 * index, texture-coordinate and colour arrays, and createMesh copies them into a render-data
 * generator and frees them. The steps share numColumns, numRows and these arrays, so vertices and
 * texture coordinates must exist before createMesh reads them. Indices are packed into indexBytes
 * in the narrowest GL type their count allows and widened back on demand.
 */
#include "model/MGLGrid.h"

#include "core/KelmUtils.h"
#include "model/IndexedGeometry.h"
#include "model/MeshSplitter.h"
#include "model/MeshSplitterFilterOctet.h"
#include "model/ModelDataShared.h"
#include "model/ModelMesh.h"
#include "model/ModelMeshDataShared.h"
#include "model/ModelMeshRenderDataGenerator.h"

#include <fmt/format.h>

#include <array>
#include <cstring>
#include <memory>

namespace Kelm
{

// The type is chosen from the number of indices, not from their largest value: 36 indices give
// GL_UNSIGNED_BYTE, and 256 give GL_UNSIGNED_SHORT.
GLenum gridIndexTypeForCount(std::uint64_t count)
{
    if (count <= 255)
        return GL_UNSIGNED_BYTE;
    if (count <= 65535)
        return GL_UNSIGNED_SHORT;
    return GL_UNSIGNED_INT;
}

std::vector<std::uint32_t> gridTriangleIndices(std::size_t columns, std::size_t rows)
{
    std::vector<std::uint32_t> indices;
    // With fewer than two points along either side there is no cell, and the guard also keeps
    // columns - 1 and rows - 1 in reserve from wrapping.
    if (columns < 2 || rows < 2)
        return indices;
    indices.reserve(6 * (columns - 1) * (rows - 1));
    const auto c = static_cast<std::uint32_t>(columns);
    // Cell (row k, column i) yields two triangles over the corners v0 = k·c + i, v0 + 1, v0 + c
    // and v0 + c + 1. The outer loop walks columns, so for 4 columns cell (0, 0) gives 4, 1, 0 and
    // 1, 4, 5, followed by cell (1, 0).
    for (std::uint32_t i = 0; i + 1 < c; ++i)
        for (std::uint32_t k = 0; k + 1 < rows; ++k)
            indices.insert(indices.end(), {(k + 1) * c + i, k * c + i + 1, k * c + i, k * c + i + 1,
                                           (k + 1) * c + i, (k + 1) * c + i + 1});
    return indices;
}

std::vector<std::uint32_t> gridLineIndices(std::size_t columns, std::size_t rows)
{
    std::vector<std::uint32_t> indices;
    // The zero check keeps columns - 1 and rows - 1 in reserve from wrapping; a single row or
    // column still gives the segments along the other axis.
    if (columns == 0 || rows == 0)
        return indices;
    indices.reserve(2 * (columns - 1) * rows + 2 * columns * (rows - 1));
    const auto r = static_cast<std::uint32_t>(rows);
    // Here point v is column × rows + row, the transpose of the triangle layout. First each point
    // joins its neighbour in the next column: with 6 rows that is (0, 6), (1, 7), and so on.
    for (std::uint32_t i = 0; i + 1 < columns; ++i)
        for (std::uint32_t j = 0; j < r; ++j)
            indices.insert(indices.end(), {i * r + j, (i + 1) * r + j});
    // Then each point joins the next one up its own column: (0, 1), (1, 2), and so on.
    for (std::uint32_t i = 0; i < columns; ++i)
        for (std::uint32_t k = 0; k + 1 < r; ++k)
            indices.insert(indices.end(), {i * r + k, i * r + k + 1});
    return indices;
}

std::vector<float> gridTexCoords(const GridPoints& points, std::size_t pointCount)
{
    std::vector<float> texCoords(2 * pointCount, 0.0f);
    if (points.empty() || points.front().empty())
        return texCoords;
    // u and v are projections onto the first row and first column, measured from the first point
    // a. alongU, alongV and fromA all point back toward a, so the signs cancel: with the row
    // ending at (9, 0) and p = (3, 5), u = 27 / 81 = 1/3.
    const VectorT<double>& a = points.front().front();
    const VectorT<double> alongU = a - points.front().back();
    const VectorT<double> alongV = a - points.back().front();
    const double hU2 = alongU.dotProduct(alongU);
    const double hV2 = alongV.dotProduct(alongV);
    std::size_t entry = 0;
    for (const auto& row : points)
        for (const VectorT<double>& p : row)
        {
            // pointCount may differ from the number of points: surplus points are skipped, and
            // extra entries stay 0.
            if (entry >= pointCount)
                return texCoords;
            const VectorT<double> fromA = a - p;
            texCoords[2 * entry] = hU2 > 0.0 ? static_cast<float>(alongU.dotProduct(fromA) / hU2) : 0.0f;
            // A first row or column of zero length would divide by zero, so that coordinate is 0
            // instead; v is flipped so that the first row gets v = 1.
            texCoords[2 * entry + 1] = hV2 > 0.0 ? static_cast<float>(1.0 - alongV.dotProduct(fromA) / hV2) : 0.0f;
            ++entry;
        }
    return texCoords;
}

std::string gridShapeError(const GridPoints& points)
{
    if (points.empty())
        return "the grid has no rows";
    for (std::size_t r = 0; r < points.size(); ++r)
    {
        if (points[r].empty())
            return "row " + std::to_string(r) + " of the grid is empty";
        // Each row is compared with the first, and the first mismatch is reported, e.g. "row 2 of
        // the grid holds 3 points, the first row 4".
        if (points[r].size() != points.front().size())
            return "row " + std::to_string(r) + " of the grid holds " + std::to_string(points[r].size()) +
                   " points, the first row " + std::to_string(points.front().size());
    }
    return {};
}

namespace
{

// Colours in the shape of the points, or why not.
std::string colorShapeError(const GridColors& colors, const GridPoints& points)
{
    // An empty colour array never reaches this check; here the row count and every row length must
    // match the points exactly.
    if (colors.size() != points.size())
        return "the colours have " + std::to_string(colors.size()) + " rows, the points " +
               std::to_string(points.size());
    for (std::size_t r = 0; r < points.size(); ++r)
        if (colors[r].size() != points[r].size())
            return "colour row " + std::to_string(r) + " holds " + std::to_string(colors[r].size()) +
                   " colours, its point row " + std::to_string(points[r].size());
    return {};
}

// Swapping with an empty vector frees the storage, which clear would keep.
template <typename T> void release(std::vector<T>& v) { std::vector<T>().swap(v); }

} // namespace

MGLGrid::MGLGrid(WO* parent) : MGL(parent) {}

MGLGrid::MGLGrid(WO* parent, const GridPoints& gridPoints, const VectorT<double>& scale, const GridColors& colorsIn)
    : MGL(parent), pointScale(scale)
{
    // On refusal the grid keeps no points, and numColumns and numRows stay 0, so every later step
    // builds empty arrays.
    if (const std::string error = gridShapeError(gridPoints); !error.empty())
    {
        fmt::print("ERROR: {:s}: MGLGrid refuses its points: {:s}; the grid stays empty...\n",
                   sourceLocationToString(), error);
        return;
    }
    points = gridPoints;
    numColumns = points.front().size();
    numRows = points.size();
    if (colorsIn.empty())
        return;
    // Colours of the wrong shape leave the points in place; only pointColors stays empty.
    if (const std::string error = colorShapeError(colorsIn, points); !error.empty())
    {
        fmt::print("ERROR: {:s}: MGLGrid refuses its point colours: {:s}; the points take the default colour...\n",
                   sourceLocationToString(), error);
        return;
    }
    pointColors = colorsIn;
}

MGLGrid* MGLGrid::New(WO* parent, const GridPoints& gridPoints, const VectorT<double>& scale, const GridColors& colorsIn)
{
    auto* grid = new MGLGrid(parent, gridPoints, scale, colorsIn);
    // onCreate is called after the constructor has finished, so virtual dispatch reaches a
    // subclass override.
    grid->onCreate();
    return grid;
}

// One line per mesh, naming its shared mesh data, is printed before the data is deleted; a split
// grid prints one line per piece.
MGLGrid::~MGLGrid()
{
    if (modelData != nullptr)
        for (const ModelMesh* mesh : modelData->getMeshes())
            fmt::print("{}\n", fmt::ptr(mesh->getMeshDataShared()));
    ModelDataShared::deleteOwned(modelData);
}

void MGLGrid::render(const Camera& cam)
{
    // Blending is off for the draw and switched on afterwards, whatever its state was before.
    glDisable(GL_BLEND);
    Model::render(cam);
    glEnable(GL_BLEND);
}

void MGLGrid::renderSelection(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    Model::renderSelection(cam, r, g, b);
}

// numIndices survives releaseClientArrays, so the triangle count stays right after the mesh is
// built.
std::size_t MGLGrid::getNumTriangles() const { return numIndices / 3; }

void MGLGrid::setIndexArray(const std::vector<std::uint32_t>& values)
{
    // For example, 36 indices fit GL_UNSIGNED_BYTE and take 36 bytes, while 300 take
    // GL_UNSIGNED_SHORT and 600 bytes. Values are copied in host byte order.
    numIndices = static_cast<std::uint32_t>(values.size());
    indexType = gridIndexTypeForCount(values.size());
    indexBytes.assign(values.size() * indexTypeBytes(indexType), 0);
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        if (indexType == GL_UNSIGNED_BYTE)
            indexBytes[i] = static_cast<std::uint8_t>(values[i]);
        else if (indexType == GL_UNSIGNED_SHORT)
        {
            const auto v = static_cast<std::uint16_t>(values[i]);
            std::memcpy(&indexBytes[2 * i], &v, 2);
        }
        else
            std::memcpy(&indexBytes[4 * i], &values[i], 4);
    }
    // indices is a raw pointer into indexBytes, so it must be reset whenever indexBytes is
    // reassigned or freed; an empty array leaves it null.
    indices = indexBytes.empty() ? nullptr : indexBytes.data();
}

std::vector<std::uint32_t> MGLGrid::getIndexArray() const
{
    // After releaseClientArrays indexBytes is empty, so this returns nothing, although numIndices
    // still counts the indices.
    std::vector<std::uint32_t> values(indexBytes.empty() ? 0 : numIndices);
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        if (indexType == GL_UNSIGNED_BYTE)
            values[i] = indexBytes[i];
        else if (indexType == GL_UNSIGNED_SHORT)
        {
            std::uint16_t v = 0;
            std::memcpy(&v, &indexBytes[2 * i], 2);
            values[i] = v;
        }
        else
            std::memcpy(&values[i], &indexBytes[4 * i], 4);
    }
    return values;
}

void MGLGrid::createIndices() { setIndexArray(gridTriangleIndices(numColumns, numRows)); }

void MGLGrid::createVertices()
{
    // The row stride points[r].size() equals numColumns because the constructor refuses ragged
    // rows. Scaling is component-wise: (9, 10, 0) with scale (2, 1, 0.5) becomes (18, 10, 0).
    vertices.assign(3 * numColumns * numRows, 0.0f);
    for (std::size_t r = 0; r < points.size(); ++r)
        for (std::size_t c = 0; c < points[r].size(); ++c)
        {
            const VectorT<double>& p = points[r][c];
            float* out = &vertices[3 * (r * points[r].size() + c)];
            out[0] = static_cast<float>(p.x * pointScale.x);
            out[1] = static_cast<float>(p.y * pointScale.y);
            out[2] = static_cast<float>(p.z * pointScale.z);
        }
}

void MGLGrid::createTexCoords() { texCoords = gridTexCoords(points, numColumns * numRows); }

void MGLGrid::createColors(const kelmColor4ub* defaultColor)
{
    const std::size_t count = numColumns * numRows;
    // Every channel starts at 255, so any slot that is not written stays 255 in all four channels.
    colors.assign(4 * count, 255);
    if (pointColors.empty())
    {
        const kelmColor4ub c = defaultColor != nullptr ? *defaultColor : kelmColor4ub();
        for (std::size_t v = 0; v < count; ++v)
            std::memcpy(&colors[4 * v], std::array<std::uint8_t, 4>{c.r, c.g, c.b, c.a}.data(), 4);
        return;
    }
    fmt::print("Colors are used.\n");
    for (std::size_t r = 0; r < pointColors.size(); ++r)
        for (std::size_t c = 0; c < pointColors[r].size(); ++c)
        {
            const kelmColor4ub& color = pointColors[r][c];
            // Each colour goes to the same r × numColumns + c slot as the vertex of its point.
            std::memcpy(&colors[4 * (r * numColumns + c)],
                        std::array<std::uint8_t, 4>{color.r, color.g, color.b, color.a}.data(), 4);
        }
}

ModelMeshRenderDataGenerator* MGLGrid::fillGenerator() const
{
    // The caller takes ownership of the new generator. It copies the client arrays, so they can be
    // freed once it is filled.
    auto* generator = new ModelMeshRenderDataGenerator();
    generator->indices = getIndexArray();
    generator->numColorChannels = GL_RGBA;
    generator->texCoordSets.push_back({{}, GL_TEXTURE_2D});
    const std::size_t count = numColumns * numRows;
    auto& uv = generator->texCoordSets.front().coords;
    uv.reserve(count);
    generator->vertices.reserve(count);
    // Two texture floats and three vertex floats are read per point, so createVertices and
    // createTexCoords must already have run; colours are skipped when the colour array is empty.
    for (std::size_t v = 0; v < count; ++v)
    {
        uv.push_back({texCoords[2 * v], texCoords[2 * v + 1], 0.0f, 0.0f});
        generator->vertices.emplace_back(vertices[3 * v], vertices[3 * v + 1], vertices[3 * v + 2]);
        if (!colors.empty())
            generator->colors.push_back({colors[4 * v], colors[4 * v + 1], colors[4 * v + 2], colors[4 * v + 3]});
    }
    return generator;
}

void MGLGrid::releaseClientArrays()
{
    // indices is cleared along with indexBytes, so it never points at freed storage.
    release(indexBytes);
    indices = nullptr;
    release(vertices);
    release(texCoords);
    release(colors);
}

void MGLGrid::buildMesh(ModelMeshRenderDataGenerator* generator, ModelMeshSkin&& skin)
{
    // The generator already holds copies, so the client arrays are freed before the shared data is
    // built from it.
    releaseClientArrays();
    modelData = ModelDataShared::newOwnedSingleMesh(generator, std::move(skin), this);
}

// Each piece of a split owns mesh data of its own, even when the split gives a single piece: the
// whole mesh's data goes once its pieces are made.
void MGLGrid::createMesh(int splitDepth)
{
    fmt::print("Making VBO\n");
    ModelMeshRenderDataGenerator* generator = fillGenerator();
    ModelMeshSkin skin;
    skin.setMeshShadingType(MESH_SHADING_TYPE::mstSMOOTH);
    if (splitDepth <= 0)
    {
        buildMesh(generator, std::move(skin));
        return;
    }
    releaseClientArrays();
    // The unsplit mesh data lives only for this call and is deleted on return, so each piece the
    // splitter makes must carry data of its own.
    const std::unique_ptr<ModelMeshDataShared> wholeData = std::make_unique<ModelMeshDataShared>(generator);
    ModelMesh whole(std::move(skin), wholeData.get());
    whole.setParentModel(this);
    MeshSplitter splitter;
    MeshSplitterFilterOctet octet;
    modelData = ModelDataShared::newOwned(splitter.splitModelMesh(whole, octet, splitDepth), this);
}

} // namespace Kelm
