#pragma once

#include "model/MGL.h"

#include <cstdint>
#include <memory>

namespace Kelm
{

// Three axis lines from the model's origin, x red, y green, z blue, of their own lengths, drawn at a
// line width of their own where the context allows it: a core profile draws only widths up to 1.
// The model has no skins.
class MGLAxes : public MGL
{
public:
    MGLAxes(WO* parent, const Vector& lengths, float lineWidth);
    ~MGLAxes() override;

    void render(const Camera& cam) override;
    void renderSelection(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b) override;
    virtual void renderGL32(const Camera& cam);
    virtual void renderLegacy(const Camera& cam);
    virtual void renderSelectionLegacy(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    virtual void renderSelectionGL32(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    // Takes effect at the next draw.
    virtual void setLineWidth(float width);
    virtual float getLineWidth() const;

    const Vector& getLengths() const { return lengths; }

private:
    // The fixed-function draw of the axes at the model's pose (no scale), in its colours or one.
    template <typename Draw> void drawLegacy(Draw draw);

    Vector lengths;
    std::unique_ptr<IndexedGeometryAxes> axes;
    float lineWidth;
};

} // namespace Kelm
