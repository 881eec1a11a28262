#pragma once

#include "math/VectorT.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Kelm
{

class WO;
class ModelMesh;

// What lies under one pixel: the object, its mesh and the world point, stamped with the query time.
struct SelectionQueryResult
{
    SelectionQueryResult();

    // The printed report: the pixel and world point, the object's frame and pose, the mesh.
    std::string toString() const;

    WO* selectedWO = nullptr;
    ModelMesh* selectedMesh = nullptr;
    std::optional<std::uint64_t> meshIndex;
    std::uint32_t pixelX = 0;
    std::uint32_t pixelY = 0;
    std::optional<Vector> worldPoint;
    // 100-nanosecond ticks since the Unix epoch.
    std::int64_t timeStamp = 0;
};

// "%F %T" in UTC with the seconds to seven decimals.
std::string utcTextOfTicks(std::int64_t ticks);

} // namespace Kelm
