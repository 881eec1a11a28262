#pragma once

#include "model/MGLGrid.h"

namespace Kelm
{

// A regular grid of lines in the XY plane from the origin to (lengthX, lengthY), one line at every
// spacing along each axis, in one colour and line width. It is never picked and, once drawn, writes
// no depth.
class MGLGridLinesRegular2D : public MGLGrid
{
public:
    // A spacing that gives no whole number of lines (zero, negative, or not finite) is refused with
    // an error line and leaves no lines.
    static MGLGridLinesRegular2D* New(WO* parent, float lengthX, float spacingX, float lengthY, float spacingY,
                                      const kelmColor4ub* color);

    // Sets the line width, wide lines only where the context has them.
    void render(const Camera& cam) override;
    void renderSelection(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b) override;
    void createIndices() override;
    // Point v = column x rows + row, at (column x spacingX, row x spacingY, 0).
    void createVertices() override;
    // As the grid's, drawn as lines without normals; never split.
    void createMesh(int splitDepth) override;
    using MGLGrid::onCreate;
    virtual void onCreate(float lengthX, float spacingX, float lengthY, float spacingY, const kelmColor4ub* color);

    virtual void setGlLineWidth(float width) { lineWidth = width; }
    virtual float getGlLineWidth() const { return lineWidth; }

protected:
    using MGLGrid::MGLGrid;

private:
    float lengthX = 0.0f;
    float lengthY = 0.0f;
    float spacingX = 0.0f;
    float spacingY = 0.0f;
    float lineWidth = 1.0f;
};

} // namespace Kelm
