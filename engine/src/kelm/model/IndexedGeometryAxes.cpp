#include "model/IndexedGeometryAxes.h"

namespace Kelm
{

IndexedGeometryAxes* IndexedGeometryAxes::New(float length) { return new IndexedGeometryAxes(length); }

IndexedGeometryAxes::~IndexedGeometryAxes() = default;

} // namespace Kelm
