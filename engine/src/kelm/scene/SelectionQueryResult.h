#pragma once

#include "math/VectorT.h"

#include <cstdint>
#include <optional>

namespace Kelm
{

class WO;
class ModelMesh;

// What lies under one pixel: the object, its mesh and the world point, stamped with the query time.
struct SelectionQueryResult
{
    SelectionQueryResult();

    WO* selectedWO = nullptr;
    ModelMesh* selectedMesh = nullptr;
    std::optional<std::uint64_t> meshIndex;
    std::uint32_t pixelX = 0;
    std::uint32_t pixelY = 0;
    std::optional<Vector> worldPoint;
    // 100-nanosecond ticks of the system clock.
    std::int64_t timeStamp = 0;
};

} // namespace Kelm
