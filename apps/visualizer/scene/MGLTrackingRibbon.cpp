/*
 * Turns a path of samples into a ribbon mesh: each sample gives two vertices set sideways from it
 * by halfWidth, and each pair of neighbouring samples gives two triangles. addPoint stores
 * samples, writes vertices and indices either by a full rebuild or by adding only the newest
 * segment, and marks the GPU copy stale. renderGL32 uploads that copy before drawing, while the
 * legacy path draws from the client arrays. unrolledUps carries each sample's roll-free up, which
 * the next frame starts from.
 */
#include "scene/MGLTrackingRibbon.h"

#include "camera/Camera.h"
#include "core/ManagerWindowing.h"
#include "gl/GLSLShaderDefaultGL32PerVertexColor.h"
#include "gl/ManagerOpenGLState.h"
#include "model/ModelMeshSkin.h"
#include "scene/WOTrackingRibbonBase.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace Kelm
{

// Position takes 12 bytes, normal 12 and colour 4 unsigned bytes, with no padding; the attribute
// pointers in both draw paths rely on these offsets.
static_assert(sizeof(MGLTrackingRibbon::Vertex) == 28);
static_assert(offsetof(MGLTrackingRibbon::Vertex, normal) == 12);
static_assert(offsetof(MGLTrackingRibbon::Vertex, colour) == 24);

namespace
{

constexpr float degreesToRadians = 0.017453292f;
// Points up to this many are laid out by full rebuilds.
constexpr std::size_t rebuiltPoints = 10;

// Turns the side and up pair about the travel direction by the roll; at 90 degrees, side becomes
// -n and up becomes s.
void rolled(const Vector& s, const Vector& n, float rollDeg, Vector& side, Vector& up)
{
    const float theta = rollDeg * degreesToRadians;
    side = s * std::cos(theta) - n * std::sin(theta);
    up = s * std::sin(theta) + n * std::cos(theta);
}

Vector normalised(Vector v)
{
    v.normalize();
    return v;
}

const void* byteOffset(std::size_t offset) { return reinterpret_cast<const void*>(offset); }

} // namespace

MGLTrackingRibbon* MGLTrackingRibbon::New(WOTrackingRibbonBase* owner) { return new MGLTrackingRibbon(owner); }

// The arrays start sized for one sample's two vertices and six indices.
MGLTrackingRibbon::MGLTrackingRibbon(WOTrackingRibbonBase* ownerWO)
    : MGL(ownerWO), owner(ownerWO), vertices(2), indices(6)
{
    ModelMeshSkin skin;
    if (ManagerOpenGLState::isGL32OrGreater())
        skin.setShader(GLSLShaderDefaultGL32PerVertexColor::New());
    else
    {
        // On the fixed-function path the vertex colours drive the material through the skin, with
        // smooth shading.
        skin.setUseColorAsMaterial(true);
        skin.setMeshShadingType(MESH_SHADING_TYPE::mstSMOOTH);
    }
    skins.push_back(std::move(skin));
    // Run at once, so on GL 3.2 the VAO and buffers exist before any point is added.
    updateBuffers();
}

MGLTrackingRibbon::~MGLTrackingRibbon()
{
    // Names from a context that is gone mean nothing.
    if (!ManagerWindowing::windowExists())
        return;
    if (vao != 0)
        glDeleteVertexArrays(1, &vao);
    for (GLuint* buffer : {&vbo, &ibo})
        if (*buffer != 0)
            glDeleteBuffers(1, buffer);
}

std::uint32_t MGLTrackingRibbon::drawnIndexCount() const
{
    // Each segment between two samples takes six indices, so five samples draw 24; fewer than two
    // samples draw nothing.
    return samples.size() < 2 ? 0 : static_cast<std::uint32_t>(6 * (samples.size() - 1));
}

void MGLTrackingRibbon::addPoint(const TrackingRibbonSample& sample, const kelmColor4ub& colour)
{
    if (!samples.empty())
    {
        const Vector& last = samples.back().position;
        // A point within 1e-5 of the last one on every axis is dropped, since a zero-length
        // segment gives no direction for its frame.
        if (std::abs(sample.position.x - last.x) <= 1e-5f && std::abs(sample.position.y - last.y) <= 1e-5f &&
            std::abs(sample.position.z - last.z) <= 1e-5f)
            return;
    }
    samples.push_back(sample);
    colours.push_back(colour);
    // capacity counts samples, so the arrays grow before the new sample's vertices are written.
    if (samples.size() > capacity)
        growBuffers();
    // With autoRebuild off, only the sample and its colour are stored, and the GPU copy is not
    // marked stale.
    if (!autoRebuild)
        return;
    // The first ten points get full rebuilds, which recompute every frame starting from the
    // owner's up vector. Later points write only the newest sample's frame and the new segment's
    // indices.
    if (samples.size() <= rebuiltPoints)
        rebuildStrip();
    else
        extendStrip();
    // The GPU copy follows when the strip is next drawn: sent with every point, the whole buffer went to
    // the GPU once per point of a message, quadratic in its points.
    buffersStale = true;
}

void MGLTrackingRibbon::growBuffers()
{
    const std::uint32_t old = capacity;
    // Two vertices and six indices per sample are kept: from capacity 4 to 8 gives 16 vertices and
    // 48 indices.
    capacity = 2 * old;
    vertexCount = 2 * capacity;
    indexCount = 6 * capacity;
    // The old contents stay at the front; the rest is zero until written.
    vertices.resize(vertexCount, Vertex{});
    indices.resize(indexCount, 0);
    // Tells updateBuffers to reallocate with glBufferData instead of writing in place.
    buffersResized = true;
}

void MGLTrackingRibbon::computeFrames(std::vector<Vector>& sides, std::vector<Vector>& ups)
{
    const std::size_t n = samples.size();
    // A lone sample keeps this default frame: side +y, up +z.
    sides.assign(n, Vector(0, 1, 0));
    ups.assign(n, Vector(0, 0, 1));
    unrolledUps.assign(n, Vector(0, 0, 1));
    for (std::size_t i = 0; i + 1 < n; ++i)
    {
        const Vector& p = samples[i].position;
        const Vector d = (samples[i + 1].position - p).getUnitOrUnchanged();
        // The first segment is measured against the owner's up vector, and each later one against
        // the previous roll-free up, so every frame follows on from the one before.
        Vector u = i == 0 ? owner->getUpVector() : unrolledUps[i - 1];
        // A path along the reference leaves the cross product without a direction.
        if (std::abs(d.dotProduct(u) - 1) < 1e-7f)
            u = i == 0 ? Vector(1, 0, 0) : normalised(p - samples[i - 1].position);
        // Side is reference cross direction, and the roll-free up is direction cross side: heading
        // +x with reference +z gives side +y and up +z.
        const Vector s = u.crossProduct(d).getUnitOrUnchanged();
        unrolledUps[i] = d.crossProduct(s).getUnitOrUnchanged();
        // The roll goes only into the returned pair, not into unrolledUps, so one sample's roll
        // does not carry into the next frame.
        rolled(s, unrolledUps[i], samples[i].rollDeg, sides[i], ups[i]);
    }
    // The last sample has no outgoing segment, so it copies the previous sample's frame.
    if (n >= 2)
    {
        sides[n - 1] = sides[n - 2];
        ups[n - 1] = ups[n - 2];
        unrolledUps[n - 1] = unrolledUps[n - 2];
    }
}

// Repeats the construction of computeFrames for the newest sample alone, using the previous
// roll-free up as its reference. The earlier sample keeps the frame it already had.
void MGLTrackingRibbon::computeLastFrame(Vector& side, Vector& up)
{
    const std::size_t n = samples.size();
    side = Vector(0, 1, 0);
    up = Vector(0, 0, 1);
    unrolledUps.resize(n, up);
    if (n < 2)
        return;
    const Vector d = normalised(samples[n - 1].position - samples[n - 2].position);
    Vector u = unrolledUps[n - 2];
    if (std::abs(d.dotProduct(u) - 1) < 1e-5f && n >= 3)
        u = samples[n - 2].position - samples[n - 3].position;
    const Vector s = normalised(u.crossProduct(d));
    unrolledUps[n - 1] = normalised(d.crossProduct(s));
    rolled(s, unrolledUps[n - 1], samples[n - 1].rollDeg, side, up);
}

void MGLTrackingRibbon::writeVertexPair(std::size_t sample, const Vector& side, const Vector& up)
{
    const Vector& p = samples[sample].position;
    const kelmColor4ub& c = colours[sample];
    // Vertex 2i lies on the +side edge and 2i+1 on the -side edge; the up vector is stored as both
    // vertices' normal.
    const Vector edges[2] = {p + side * halfWidth, p - side * halfWidth};
    for (std::size_t k = 0; k < 2; ++k)
    {
        Vertex& v = vertices[2 * sample + k];
        v = Vertex{{edges[k].x, edges[k].y, edges[k].z}, {up.x, up.y, up.z}, {c.r, c.g, c.b, c.a}};
    }
}

void MGLTrackingRibbon::rebuildStrip()
{
    std::vector<Vector> sides;
    std::vector<Vector> ups;
    computeFrames(sides, ups);
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        writeVertexPair(i, sides[i], ups[i]);
        // Segment i joins vertex pairs i and i+1 as two triangles; for i = 1 the block is 2, 3, 4,
        // 4, 5, 3.
        const auto v = static_cast<std::uint32_t>(2 * i);
        // The last point's block is written too and never drawn.
        const std::uint32_t block[6] = {v, v + 1, v + 2, v + 2, v + 3, v + 1};
        // The index array holds six slots for every sample of capacity, so the last sample's block
        // still fits.
        std::copy(std::begin(block), std::end(block), indices.begin() + static_cast<std::ptrdiff_t>(6 * i));
    }
}

void MGLTrackingRibbon::extendStrip()
{
    Vector side;
    Vector up;
    computeLastFrame(side, up);
    writeVertexPair(samples.size() - 1, side, up);
    writeLastSegmentIndices();
}

void MGLTrackingRibbon::writeLastSegmentIndices()
{
    const std::size_t n = samples.size();
    // With one sample or none, the block at offset 0 is zeroed.
    if (n < 2)
    {
        std::fill_n(indices.begin() + static_cast<std::ptrdiff_t>(6 * (n == 0 ? 0 : n - 1)), 6, 0u);
        return;
    }
    // With n = 12, v is 24, and the block 20, 21, 22, 22, 23, 21 goes at index 60, joining vertex
    // pairs 10 and 11.
    const auto v = static_cast<std::uint32_t>(2 * n);
    const std::uint32_t block[6] = {v - 4, v - 3, v - 2, v - 2, v - 1, v - 3};
    std::copy(std::begin(block), std::end(block), indices.begin() + static_cast<std::ptrdiff_t>(6 * (n - 2)));
}

void MGLTrackingRibbon::updateBuffers()
{
    // The fixed-function path draws from client memory and needs no buffer objects.
    if (!ManagerOpenGLState::isGL32OrGreater())
        return;
    if (vao == 0)
        glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    const bool created = vbo == 0;
    if (created)
    {
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ibo);
    }
    // Buffers are reallocated when first made or after the arrays grew, and otherwise overwritten
    // in place at the same size.
    const auto upload = [&](GLenum target, GLuint buffer, GLsizeiptr bytes, const void* data) {
        glBindBuffer(target, buffer);
        if (created || buffersResized)
            glBufferData(target, bytes, data, GL_STATIC_DRAW);
        else
            glBufferSubData(target, 0, bytes, data);
    };
    // The whole capacity is sent, not just the written part; each index is a 4-byte unsigned int.
    upload(GL_ARRAY_BUFFER, vbo, static_cast<GLsizeiptr>(vertexCount) * GLsizeiptr{sizeof(Vertex)}, vertices.data());
    upload(GL_ELEMENT_ARRAY_BUFFER, ibo, static_cast<GLsizeiptr>(indexCount) * 4, indices.data());
    buffersResized = false;
    buffersStale = false;
    constexpr auto stride = static_cast<GLsizei>(sizeof(Vertex));
    // Position goes to attribute 0, normal to 1 and colour to 3, with colour normalised from bytes
    // to 0..1; the shader's attribute locations must match these.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, byteOffset(offsetof(Vertex, position)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, byteOffset(offsetof(Vertex, colour)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, byteOffset(offsetof(Vertex, normal)));
    glBindVertexArray(0);
}

void MGLTrackingRibbon::render(const Camera& cam)
{
    drawOnContextPath(&MGLTrackingRibbon::renderGL32, &MGLTrackingRibbon::renderLegacy, cam);
}

void MGLTrackingRibbon::renderSelection(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    // On GL 3.2 the base class draws the pick colour; the fixed-function path draws it here from
    // the client arrays.
    if (ManagerOpenGLState::isGL32OrGreater())
        MGL::renderSelection(cam, r, g, b);
    else
        renderSelectionLegacy(r, g, b);
}

void MGLTrackingRibbon::renderGL32(const Camera& cam)
{
    // Points added since the previous draw are sent here in one upload.
    if (buffersStale)
        updateBuffers();
    if (vao == 0)
        return;
    glBindVertexArray(vao);
    ModelMeshSkin& skin = skins.at(0);
    const Mat4 m = getModelMatrix();
    const ModelMeshSkin::RenderParams params{m, getViewDisplayMatrix(cam), cam};
    skin.bind(&params);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(drawnIndexCount()), GL_UNSIGNED_INT, nullptr);
    skin.unbind();
    glBindVertexArray(0);
}

template <typename Draw> void MGLTrackingRibbon::drawLegacy(Draw draw) const
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(position.x, position.y, position.z);
    glMultMatrixf(displayMatrix.data());
    // The arrays are in client memory.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    // Positions come straight from the vertex array with the Vertex stride; the pointers the
    // callback sets use the same layout.
    glVertexPointer(3, GL_FLOAT, sizeof(Vertex), vertices.data()->position);
    draw();
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(drawnIndexCount()), GL_UNSIGNED_INT, indices.data());
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopMatrix();
}

// Lit and coloured by its vertices; the state is left as found, so that unlit lines drawn after it
// keep their colours.
void MGLTrackingRibbon::renderLegacy(const Camera&)
{
    // Popping restores lighting, blending, colour material, texturing and the current colour.
    glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_CURRENT_BIT);
    glEnable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glEnable(GL_COLOR_MATERIAL);
    glDisable(GL_TEXTURE_2D);
    ModelMeshSkin& skin = skins.at(0);
    skin.bind();
    drawLegacy([this] {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), vertices.data()->colour);
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, sizeof(Vertex), vertices.data()->normal);
    });
    // drawLegacy disables only the vertex array, so the colour and normal arrays the callback
    // enabled are turned off here.
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    skin.unbind();
    glPopAttrib();
}

void MGLTrackingRibbon::renderSelectionLegacy(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    // With lighting off, every covered pixel gets exactly the pick colour.
    glDisable(GL_LIGHTING);
    drawLegacy([r, g, b] { glColor3ub(r, g, b); });
    glPopAttrib();
}

} // namespace Kelm
