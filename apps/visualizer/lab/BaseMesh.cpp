/*
 * Implements the shared mesh operations of BaseMesh using only the abstract storage calls, so each
 * concrete mesh supplies just the arrays. Reshaping operations (append, subdivide, unshare) copy
 * the current arrays into vectors, build the new mesh there and write it back through
 * replaceContents with one Allocate. Welding computes the bounding box into center and
 * halfExtents, tries GridEdgeWeld on the sample grid, falls back to a search grid, then hands the
 * new arrays over with Adopt. Normals are summed per triangle and then normalised, and the colour
 * methods read those normals, so ComputeNormals must run before them.
 */
#include "lab/BaseMesh.h"

#include "lab/GridEdgeWeld.h"
#include "lab/LinkedList.h"
#include "lab/VertexWeldGrid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <utility>
#include <vector>

namespace
{

Kelm::Vector positionOf(const MeshVertex& v) { return {v.x, v.y, v.z}; }

// Truncates toward zero and keeps only the low eight bits, so values above 255 wrap: 300.7 becomes
// 300 and keeps 44.
std::uint8_t lowByteOfTruncation(float value) { return static_cast<std::uint8_t>(static_cast<int>(value) & 0xFF); }

std::uint8_t greyChannel(float normalComponent)
{
    // A normal component of 1 maps to 255, 0 maps to 127 and -1 maps to 0; the clamp bounds
    // components outside [-1, 1].
    const int value = static_cast<int>(std::abs(normalComponent * 0.5f + 0.5f) * 255);
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

void waitForOneCharacter()
{
    // The flush makes the message printed just before appear before getchar blocks.
    std::fflush(stdout);
    (void)std::getchar();
}

// Fills the mesh with the given vertices and indices through one Allocate.
void replaceContents(BaseMesh& mesh, std::span<const MeshVertex> vertices, std::span<const std::uint32_t> indices)
{
    // The sample grid is dropped because the new vertices no longer lie on its edges, so welding
    // must not use it.
    mesh.SetSampleGrid({});
    // The triangle count is the index count divided by three, so a trailing partial triple is not
    // counted.
    mesh.Allocate(static_cast<int>(vertices.size()), static_cast<int>(indices.size() / 3));
    std::copy(vertices.begin(), vertices.end(), mesh.GetVertices());
    std::copy(indices.begin(), indices.end(), mesh.GetIndices());
}

std::vector<MeshVertex> verticesOf(BaseMesh& mesh)
{
    return {mesh.GetVertices(), mesh.GetVertices() + mesh.GetNumVertices()};
}

std::vector<std::uint32_t> indicesOf(BaseMesh& mesh)
{
    return {mesh.GetIndices(), mesh.GetIndices() + mesh.GetNumIndices()};
}

} // namespace

void BaseMesh::Append(BaseMesh& other) { Append(&other); }

void BaseMesh::Append(BaseMesh* other)
{
    std::vector<MeshVertex> vertices = verticesOf(*this);
    std::vector<std::uint32_t> indices = indicesOf(*this);
    // Indices from other are shifted past this mesh's vertices: with 4 vertices here, other's
    // index 2 becomes 6.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), other->GetVertices(), other->GetVertices() + other->GetNumVertices());
    for (int i = 0; i < other->GetNumIndices(); ++i)
        indices.push_back(other->GetIndices()[i] + base);
    replaceContents(*this, vertices, indices);
}

void BaseMesh::SetColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
{
    SetColor(MeshColor(red, green, blue, alpha));
}

void BaseMesh::SetColor(MeshColor color)
{
    MeshVertex* vertices = GetVertices();
    for (int i = 0; i < GetNumVertices(); ++i)
        vertices[i].color = color;
}

void BaseMesh::SetRandomColors()
{
    MeshVertex* vertices = GetVertices();
    for (int i = 0; i < GetNumVertices(); ++i)
    {
        // Only the low byte of each rand() result is kept; the colours repeat for the same srand
        // seed, and alpha is always 255.
        const auto red = static_cast<std::uint8_t>(std::rand());
        const auto green = static_cast<std::uint8_t>(std::rand());
        const auto blue = static_cast<std::uint8_t>(std::rand());
        vertices[i].color = MeshColor(red, green, blue, 255);
    }
}

void BaseMesh::SetColorsFromNormals(float redFactor, float greenFactor, float blueFactor)
{
    MeshVertex* vertices = GetVertices();
    for (int i = 0; i < GetNumVertices(); ++i)
    {
        MeshVertex& v = vertices[i];
        v.color = MeshColor(lowByteOfTruncation((v.nx * 0.5f + 0.5f) * 255 * redFactor),
                            lowByteOfTruncation((v.ny * 0.5f + 0.5f) * 255 * greenFactor),
                            lowByteOfTruncation((v.nz * 0.5f + 0.5f) * 255 * blueFactor), 255);
    }
}

void BaseMesh::SetColorsFromNormals() { SetColorsFromNormals(1, 1, 1); }

void BaseMesh::SetGreyFromNormals(bool useMaximum)
{
    MeshVertex* vertices = GetVertices();
    for (int i = 0; i < GetNumVertices(); ++i)
    {
        MeshVertex& v = vertices[i];
        // Each channel is stored as an int before combining, so the average cannot overflow a
        // byte: channels 255, 127 and 0 average to 127, while useMaximum gives 255.
        const int r = greyChannel(v.nx);
        const int g = greyChannel(v.ny);
        const int b = greyChannel(v.nz);
        const auto grey = static_cast<std::uint8_t>(useMaximum ? std::max({r, g, b}) : (r + g + b) / 3);
        v.color = MeshColor(grey, grey, grey, 255);
    }
}

void BaseMesh::ComputeNormals(bool flip)
{
    MeshVertex* vertices = GetVertices();
    const std::uint32_t* indices = GetIndices();
    for (int i = 0; i < GetNumVertices(); ++i)
        vertices[i].nx = vertices[i].ny = vertices[i].nz = 0;
    for (int t = 0; t < GetNumTriangles(); ++t)
    {
        MeshVertex& a = vertices[indices[3 * t]];
        MeshVertex& b = vertices[indices[3 * t + 1]];
        MeshVertex& c = vertices[indices[3 * t + 2]];
        // Not normalised: larger triangles weigh more.
        const Kelm::Vector n = (positionOf(c) - positionOf(a)).crossProduct(positionOf(b) - positionOf(a));
        for (MeshVertex* v : {&a, &b, &c})
        {
            v->nx += n.x;
            v->ny += n.y;
            v->nz += n.z;
        }
    }
    normalizeNormals(flip);
}

void BaseMesh::ComputeNormalsAndColors(bool flip)
{
    ComputeNormals(flip);
    SetColorsFromNormals();
}

void BaseMesh::NormalizeNormals() { normalizeNormals(false); }

void BaseMesh::normalizeNormals(bool flip)
{
    MeshVertex* vertices = GetVertices();
    for (int i = 0; i < GetNumVertices(); ++i)
    {
        MeshVertex& v = vertices[i];
        const float squared = v.nx * v.nx + v.ny * v.ny + v.nz * v.nz;
        // A vertex that no triangle touched keeps a zero normal instead of dividing by zero.
        if (squared != 0)
        {
            const float length = std::sqrt(squared);
            v.nx /= length;
            v.ny /= length;
            v.nz /= length;
        }
        if (flip)
        {
            v.nx = -v.nx;
            v.ny = -v.ny;
            v.nz = -v.nz;
        }
    }
}

void BaseMesh::Translate(Kelm::Vector offset)
{
    MeshVertex* vertices = GetVertices();
    for (int i = 0; i < GetNumVertices(); ++i)
    {
        vertices[i].x += offset.x;
        vertices[i].y += offset.y;
        vertices[i].z += offset.z;
    }
}

void BaseMesh::SubdivideMidpoint() { subdivide(nullptr); }

void BaseMesh::SubdivideWithFunction(const EdgeFunction& edgeFunction) { subdivide(&edgeFunction); }

void BaseMesh::subdivide(const EdgeFunction* edgeFunction)
{
    struct EdgeEntry
    {
        std::uint32_t midpoint;
        std::uint32_t other;
    };
    std::vector<MeshVertex> vertices = verticesOf(*this);
    // Each edge is filed under its lower vertex index with the higher index as the key, so both
    // triangles sharing an edge get the same midpoint vertex and the mesh stays connected.
    std::vector<LinkedList<EdgeEntry>> edgeLists(vertices.size());
    MeshVertex working;
    std::vector<std::uint32_t> indices;
    indices.reserve(static_cast<std::size_t>(GetNumIndices()) * 4);

    auto midpointOf = [&](std::uint32_t p, std::uint32_t q) {
        const std::uint32_t lo = std::min(p, q);
        const std::uint32_t hi = std::max(p, q);
        LinkedList<EdgeEntry>& list = edgeLists[lo];
        for (std::int32_t i = 0; i < list.count; ++i)
        {
            const EdgeEntry& entry = list.at(i)->data;
            if (entry.other == hi)
                return entry.midpoint;
        }
        // The copy is taken before push_back, which can reallocate the vector. An edge function
        // overwrites the whole vertex, attributes included.
        MeshVertex midpoint = vertices[lo];
        if (edgeFunction != nullptr)
        {
            (*edgeFunction)(static_cast<int>(lo), static_cast<int>(hi), &working);
            midpoint = working;
        }
        else
        {
            MeshVertex::Interpolate(vertices[lo], vertices[hi], midpoint, 0.5f);
        }
        const auto index = static_cast<std::uint32_t>(vertices.size());
        vertices.push_back(midpoint);
        list.pushFront({index, hi});
        return index;
    };

    const std::uint32_t* old = GetIndices();
    for (int t = 0; t < GetNumTriangles(); ++t)
    {
        const std::uint32_t p0 = old[3 * t], p1 = old[3 * t + 1], p2 = old[3 * t + 2];
        const std::uint32_t m01 = midpointOf(p0, p1);
        const std::uint32_t m12 = midpointOf(p1, p2);
        const std::uint32_t m02 = midpointOf(p0, p2);
        // Each triangle becomes three corner triangles plus the middle one, all kept in the
        // original winding. One triangle grows from 3 vertices and 3 indices to 6 vertices and 12
        // indices.
        indices.insert(indices.end(), {p0, m01, m02, m01, p1, m12, m02, m12, p2, m02, m01, m12});
    }
    replaceContents(*this, vertices, indices);
}

void BaseMesh::Subdivide(int times)
{
    for (int i = 0; i < times; ++i)
        Subdivide();
}

void BaseMesh::Subdivide()
{
    std::printf("Subdivision has been taken out of this mesh: Subdivide() not working\n");
    waitForOneCharacter();
}

void BaseMesh::ComputeBoundingBox()
{
    if (GetNumVertices() == 0)
    {
        // An empty mesh has a box of no size at the origin.
        center = halfExtents = Kelm::Vector();
        return;
    }
    const MeshVertex* vertices = GetVertices();
    Kelm::Vector minimum = positionOf(vertices[0]);
    Kelm::Vector maximum = minimum;
    const int count = GetNumVertices();
    for (int i = 1; i < count; ++i)
    {
        const MeshVertex& v = vertices[i];
        minimum = {std::min(minimum.x, v.x), std::min(minimum.y, v.y), std::min(minimum.z, v.z)};
        maximum = {std::max(maximum.x, v.x), std::max(maximum.y, v.y), std::max(maximum.z, v.z)};
    }
    // For x spanning -2 to 6, halfExtents.x is 4 and center.x is 2.
    halfExtents = (maximum - minimum) * 0.5f;
    center = minimum + halfExtents;
}

float BaseMesh::GetRadius()
{
    float radius = 0;
    const MeshVertex* vertices = GetVertices();
    for (int i = 0; i < GetNumVertices(); ++i)
        radius = std::max(radius, positionOf(vertices[i]).magnitude());
    return radius;
}

void BaseMesh::CenterAtOrigin()
{
    ComputeBoundingBox();
    // The box is computed again so that center reads about zero afterwards.
    Translate(-center);
    ComputeBoundingBox();
}

void BaseMesh::searchNearVertices(float epsilon, LargeArray<std::uint32_t>& remap, LargeArray<int>& kept)
{
    // A marching-cubes mesh repeats each edge point in about four cells.
    const std::size_t expectedKept = static_cast<std::size_t>(GetNumVertices()) / 4;
    // The grid is sized from center and halfExtents, so ComputeBoundingBox must run first, as
    // WeldVertices does.
    VertexWeldGrid grid(center, halfExtents, epsilon, expectedKept);
    const MeshVertex* old = GetVertices();
    const int count = GetNumVertices();
    remap.resize(static_cast<std::size_t>(count));
    kept.clear();
    kept.reserve(expectedKept);
    for (int j = 0; j < count; ++j)
    {
        const Kelm::Vector p = positionOf(old[j]);
        // The first vertex of each cluster is kept and later ones map to it. If vertex 2 lies
        // within epsilon of vertex 0, kept is {0, 1} and remap is {0, 1, 0}.
        int index = grid.find(p, epsilon);
        if (index == -1)
        {
            index = static_cast<int>(kept.size());
            grid.insert(p, index);
            kept.push_back(j);
        }
        remap[static_cast<std::size_t>(j)] = static_cast<std::uint32_t>(index);
    }
}

void BaseMesh::WeldVertices(float epsilon)
{
    if (epsilon == 0)
    {
        std::printf("BaseMesh::WeldVertices() epsilon is 0.0f\n");
        waitForOneCharacter();
    }
    ComputeBoundingBox();
    const MeshVertex* old = GetVertices();
    LargeArray<std::uint32_t> remap;
    LargeArray<int> kept; // the old index of each new vertex
    // The grid-edge weld is used when it succeeds; otherwise the search around each vertex does
    // the same job on any mesh.
    if (!GridEdgeWeld::weld(old, GetNumVertices(), sampleGrid, epsilon, center, halfExtents, remap, kept))
        searchNearVertices(epsilon, remap, kept);

    LargeArray<MeshVertex> vertices;
    vertices.reserve(kept.size());
    for (const int k : kept)
        vertices.push_back(old[k]);
    LargeArray<std::uint32_t> indices;
    const int indexCount = GetNumIndices();
    indices.reserve(static_cast<std::size_t>(indexCount));
    const std::uint32_t* oldIndices = GetIndices();
    for (int i = 0; i < indexCount; ++i)
        indices.push_back(remap[oldIndices[i]]);
    SetSampleGrid({});
    Adopt(std::move(vertices), std::move(indices));
}

void BaseMesh::UnshareVertices()
{
    const std::vector<MeshVertex> old = verticesOf(*this);
    const std::vector<std::uint32_t> oldIndices = indicesOf(*this);
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    for (std::size_t i = 0; i < oldIndices.size(); ++i)
    {
        // Every index gets its own copy of its vertex and the indices become 0, 1, 2 and so on.
        // Two triangles sharing an edge go from 4 vertices to 6, so normals computed afterwards
        // are flat per face.
        vertices.push_back(old[oldIndices[i]]);
        indices.push_back(static_cast<std::uint32_t>(i));
    }
    replaceContents(*this, vertices, indices);
}
