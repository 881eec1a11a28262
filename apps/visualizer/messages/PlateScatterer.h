#pragma once

#include "net/NetMessengerStreamBuffer.h"

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Kelm
{

// One plate scatterer of the editor's scatterer sets: its plates, four corners each, and the
// plates the editor marks, by their index within the scatterer.
struct PlateScatterer
{
    static constexpr std::size_t FloatsPerPlate = 12;

    std::vector<float> corners; // 12 floats per plate: four corners, x, y, z each, world metres
    std::vector<std::uint32_t> addPlates;
    std::vector<std::uint32_t> subPlates;
    std::vector<std::uint32_t> skipPlates;
    // The smallest ground height of its plates, where the set carries them.
    float groundHeight = FLT_MAX;

    std::size_t plateCount() const { return corners.size() / FloatsPerPlate; }
};

// Every plate of the ground-plane set ends with a ground height after its 12 corner floats.
enum class PlateGroundHeights
{
    absent,
    present
};

// A u32 count of scatterers, then each: its plate count, the plates, and its add, sub and skip
// plate lists. False when a count cannot fit in the rest of the payload.
bool readPlateScatterers(NetMessengerStreamBuffer& buf, PlateGroundHeights heights,
                         std::vector<PlateScatterer>& scatterers);
// Where ground heights are present each plate carries its scatterer's smallest one.
void writePlateScatterers(NetMessengerStreamBuffer& buf, PlateGroundHeights heights,
                          const std::vector<PlateScatterer>& scatterers);

// "   Payload: N...\n", then per scatterer its plate count line and one line per corner.
std::string plateScatterersText(const std::vector<PlateScatterer>& scatterers);
// The same for wire scatterers, six floats (two end points) per segment.
std::string wireScatterersText(const std::vector<std::vector<float>>& wires);

} // namespace Kelm
