#pragma once

#include "model/MGL.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Kelm
{

class IndexedGeometryDisc;

// A flat, filled disc in its model's x-y plane, centred on the model's origin, in one colour: the
// skin's diffuse colour. The VOR ground planes and the iteration markers are drawn with it.
class MGLDisc : public MGL
{
public:
    static MGLDisc* New(WO* parent, float radius, int slices);
    ~MGLDisc() override;

    void render(const Camera& cam) override;
    void renderSelection(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b) override;

    virtual void renderGL32(const Camera& cam);
    // Without the own scale: the disc keeps its geometry's radius on this path.
    virtual void renderLegacy(const Camera& cam);
    virtual void renderSelectionLegacy(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    virtual void renderSelectionGL32(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b);

protected:
    explicit MGLDisc(WO* parent);

private:
    // Position and display matrix onto the modelview stack, texturing and lighting off, the line
    // state saved; the draw runs between and everything is restored.
    void drawLegacy(const std::function<void()>& draw);

    std::unique_ptr<IndexedGeometryDisc> disc;
};

} // namespace Kelm
