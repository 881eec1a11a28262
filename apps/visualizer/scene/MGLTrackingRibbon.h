#pragma once

#include "gl/kelmColor4ub.h"
#include "model/MGL.h"
#include "scene/TrackingRibbonSample.h"

#include <GL/glew.h>

#include <cstdint>
#include <vector>

namespace Kelm
{

class WOTrackingRibbonBase;

// A flat strip 20 m wide laid along a growing list of points, each point in its own colour. Every
// point adds two vertices (left and right edge) and the quad to the point before it. Up to ten
// points the whole strip is rebuilt with each point, each point's frame taken from the segment that
// starts at it; from the eleventh on only the new point's two vertices are written, its frame taken
// from the segment that ends at it.
class MGLTrackingRibbon : public MGL
{
public:
    // Position, normal and colour: 28 bytes, the layout of the vertex buffer.
    struct Vertex
    {
        float position[3];
        float normal[3];
        std::uint8_t colour[4];
    };

    // The owner's up vector is the reference of the first point's frame.
    static MGLTrackingRibbon* New(WOTrackingRibbonBase* owner);
    ~MGLTrackingRibbon() override;

    void render(const Camera& cam) override;
    void renderSelection(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b) override;
    virtual void renderSelectionLegacy(std::uint8_t r, std::uint8_t g, std::uint8_t b);
    virtual void renderGL32(const Camera& cam);
    virtual void renderLegacy(const Camera& cam);

    // A point within 1e-5 of the last one on every axis is dropped.
    void addPoint(const TrackingRibbonSample& sample, const kelmColor4ub& colour);

    const std::vector<TrackingRibbonSample>& getSamples() const { return samples; }
    const std::vector<kelmColor4ub>& getColours() const { return colours; }
    const std::vector<Vertex>& getVertices() const { return vertices; }
    const std::vector<std::uint32_t>& getIndices() const { return indices; }
    std::uint32_t getCapacity() const { return capacity; }
    // The sizes held on the GPU: room for two vertices and six indices per point of the capacity, 0
    // before the first growth.
    std::uint32_t getVertexCount() const { return vertexCount; }
    std::uint32_t getIndexCount() const { return indexCount; }
    // Indices drawn: two triangles per quad between consecutive points.
    std::uint32_t drawnIndexCount() const;

    // Written by the playback, 0 to 1.
    float progress = 0;
    // Divisors and offset that place a follower along the path.
    float horizontalScale = 1;
    float verticalScale = 1;
    Vector offset{0, 0, 0};
    // Off, points are collected without new geometry.
    bool autoRebuild = true;
    float halfWidth = 10;

protected:
    explicit MGLTrackingRibbon(WOTrackingRibbonBase* owner);

private:
    void growBuffers();
    void rebuildStrip();
    void extendStrip();
    // Side and up vector of every point.
    void computeFrames(std::vector<Vector>& sides, std::vector<Vector>& ups);
    // Side and up of the last point, from the segment that ends at it.
    void computeLastFrame(Vector& side, Vector& up);
    void writeLastSegmentIndices();
    void writeVertexPair(std::size_t sample, const Vector& side, const Vector& up);
    void updateBuffers();
    // Position and display matrix onto the fixed-function stack around a draw.
    template <typename Draw> void drawLegacy(Draw draw) const;

    WOTrackingRibbonBase* owner = nullptr;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<TrackingRibbonSample> samples;
    std::vector<kelmColor4ub> colours;
    // Each point's up before its roll: the next point's reference, so that rolls do not add up.
    std::vector<Vector> unrolledUps;
    std::uint32_t vertexCount = 0;
    std::uint32_t indexCount = 0;
    std::uint32_t capacity = 1;
    bool buffersResized = false;
    // Points were added since the last upload.
    bool buffersStale = false;
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
};

} // namespace Kelm
