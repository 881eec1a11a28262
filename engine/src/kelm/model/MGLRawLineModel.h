#pragma once

#include "gl/kelmColor4ub.h"
#include "math/VectorT.h"
#include "model/MGL.h"

#include <GL/glew.h>

namespace Kelm
{

class ModelMeshRenderDataGenerator;

// A colour given as red, green and blue from 0 to 1 in x, y and z: each times 255, truncated, opaque.
kelmColor4ub rawLineColor(const Vector& rgb);
// The positions of count points, their colours when given, and the indices 0 ... count - 1, for the
// primitive type.
ModelMeshRenderDataGenerator* rawLineGenerator(const Vector* points, const Vector* colors, unsigned count,
                                               GLenum primType);

// What the line-strip and the line-segment models share: one unlit mesh of their primitive type, held
// as shared data the model owns and drawn like a loaded model; picked through its box.
class MGLRawLineModel : public MGL
{
public:
    ~MGLRawLineModel() override;

    void render(const Camera& cam) override;

protected:
    using MGL::MGL;

    // The model's shared data, from the points read now and not kept.
    void buildLines(const Vector* points, const Vector* colors, unsigned count, GLenum primType);
};

} // namespace Kelm
