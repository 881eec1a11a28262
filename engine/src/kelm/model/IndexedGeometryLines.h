#pragma once

#include "gl/kelmColor4ub.h"
#include "model/IndexedGeometry.h"

#include <cstdint>
#include <vector>

namespace Kelm
{

// Line segments between consecutive pairs of points, optionally one colour per point; the index
// width follows the point count.
class IndexedGeometryLines : public IndexedGeometry
{
public:
    // A null colour list turns colours off for good.
    static IndexedGeometryLines* New(const std::vector<Vector>& points, const std::vector<kelmColor4ub>* colors);
    ~IndexedGeometryLines() override;

    // Draws at its own line width, then sets the width back to 1.
    void render() override;
    std::vector<Vector>& getCompositeVertexList() override { return compositeVertexList; }
    std::vector<std::uint32_t>& getCompositeIndexList() override { return compositeIndexList; }
    // Points and colours are given through the line operations below.
    void createVertices() override {}
    void createIndices() override {}

    // Replaces points, indices and colours and builds new GL objects (the old ones are released).
    virtual void setLinesAndColors(const std::vector<Vector>& points, const std::vector<kelmColor4ub>* colors);
    virtual void setLines(const std::vector<Vector>& points);
    virtual void createLineIndices(const std::vector<Vector>& points);
    virtual void setColors(const std::vector<kelmColor4ub>* colors);
    // Copies the points into the existing position array; the count must be the current one.
    virtual void updateLines(const std::vector<Vector>& points);

    float getLineWidth() const { return lineWidth; }
    void setLineWidth(float width) { lineWidth = width; }

    // Points up to this count take indices; one more does not fit GL_UNSIGNED_INT's range.
    static constexpr std::uint64_t maxPoints = 4294967294ULL;
    // The index type the point count asks for.
    static GLenum indexTypeForPointCount(std::uint64_t count);

protected:
    IndexedGeometryLines();

private:
    float lineWidth = 1.0f;
    std::vector<Vector> compositeVertexList;
    std::vector<std::uint32_t> compositeIndexList;
};

} // namespace Kelm
