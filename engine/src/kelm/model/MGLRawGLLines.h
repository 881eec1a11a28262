#pragma once

#include "model/MGL.h"

namespace Kelm
{

// Independent line segments, one per consecutive pair of points (0-1, 2-3, ...), optionally coloured
// per point, held as shared data of its own and drawn like a loaded model; picked through its box.
// The arrays are read, not kept.
class MGLRawGLLines : public MGL
{
public:
    static MGLRawGLLines* New(WO* parent, const Vector* points, const Vector* colors, unsigned count);
    // Three floats per point.
    static MGLRawGLLines* New(WO* parent, const float* points, unsigned count);
    ~MGLRawGLLines() override;

    void render(const Camera& cam) override;
    virtual void onCreate(const Vector* points, const Vector* colors, unsigned count);
    virtual void onCreate(const float* points, unsigned count);

protected:
    using MGL::MGL;
};

} // namespace Kelm
