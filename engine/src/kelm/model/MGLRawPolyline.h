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
// The shared data of a raw line model: one unlit mesh of the primitive type, owned by the model.
ModelDataShared* rawLineModelData(const Vector* points, const Vector* colors, unsigned count, GLenum primType,
                                  Model* model);

// One line strip through a list of points, optionally coloured per point, held as shared data of its
// own and drawn like a loaded model; picked through its box. The arrays are read, not kept.
class MGLRawPolyline : public MGL
{
public:
    static MGLRawPolyline* New(WO* parent, const Vector* points, const Vector* colors, unsigned count);
    static MGLRawPolyline* New(WO* parent, const Vector* points, unsigned count);
    ~MGLRawPolyline() override;

    void render(const Camera& cam) override;
    virtual void onCreate(const Vector* points, const Vector* colors, unsigned count);
    virtual void onCreate(const Vector* points, unsigned count);

protected:
    using MGL::MGL;
};

} // namespace Kelm
