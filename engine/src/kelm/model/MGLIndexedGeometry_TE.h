#pragma once

#include "model/IndexedGeometry_TE.h"
#include "model/MGL.h"

namespace Kelm
{

// A model over a vertex list and an index list of the width its owner chose. The segment test of
// Model reads its triangles; it draws nothing of its own.
class MGLIndexedGeometry_TE : public MGL
{
public:
    explicit MGLIndexedGeometry_TE(WO* parent);
    ~MGLIndexedGeometry_TE() override;

    void render(const Camera& cam) override;

    IndexedGeometry_TE& getIndexedGeometry() { return geometry; }
    const IndexedGeometry_TE& getIndexedGeometry() const { return geometry; }

private:
    IndexedGeometry_TE geometry;
};

} // namespace Kelm
