#pragma once

#include "model/MGL.h"

#include <cstdint>

namespace Kelm
{

// Only a box about its origin: its edges when drawn, the box filled when picked.
class MGLBoundingShell : public MGL
{
public:
    static MGLBoundingShell* New(WO* parent, const Vector& lengths);
    ~MGLBoundingShell() override;

    void render(const Camera& cam) override;
    // Through the selection program on 3.2 and later, so that the pick colour never passes through
    // whatever program is bound.
    void renderSelection(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b) override;
    virtual void onCreate();

protected:
    explicit MGLBoundingShell(WO* parent);
};

} // namespace Kelm
