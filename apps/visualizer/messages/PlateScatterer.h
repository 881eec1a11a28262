#pragma once

#include "gl/kelmColor4ub.h"
#include "net/NetMessengerStreamBuffer.h"

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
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
// plate lists. False when a count cannot fit in the rest of the payload, or passes a limit of one
// message (a line naming the message says which).
bool readPlateScatterers(NetMessengerStreamBuffer& buf, PlateGroundHeights heights,
                         std::vector<PlateScatterer>& scatterers, std::string_view messageName);
// Where ground heights are present each plate carries its scatterer's smallest one.
void writePlateScatterers(NetMessengerStreamBuffer& buf, PlateGroundHeights heights,
                          const std::vector<PlateScatterer>& scatterers);

// "   Payload: N...\n", then per scatterer its plate count line and one line per corner.
std::string plateScatterersText(const std::vector<PlateScatterer>& scatterers);
// The same for wire scatterers, six floats (two end points) per segment.
std::string wireScatterersText(const std::vector<std::vector<float>>& wires);

class WO;

// Who a plate scatterer's corner colours are for: the marks show differently on each.
enum class PlateMarking
{
    notSelected,
    selected,
    editable
};

// Four white corner colours for each of the corner count / 4 plates, changed by the plate lists in
// the order add, sub, skip, selected: "minus" takes a channel below zero to 255. An index past the
// plates is skipped and sets skippedIndex.
std::vector<kelmColor4ub> plateCornerColours(std::size_t cornerCount, PlateMarking marking,
                                             const std::vector<std::uint32_t>& addPlates,
                                             const std::vector<std::uint32_t>& subPlates,
                                             const std::vector<std::uint32_t>& skipPlates,
                                             const std::vector<std::uint32_t>& selectedPlates, bool& skippedIndex);
// The warning of a message whose lists named plates its scatterers do not have.
void warnOfSkippedPlateIndices(const char* messageName);
// Normals shown, flat shading, normals 10 long drawn 2 wide.
void applyPlateLook(WO& plates);


class GLViewVuTovk;

// Deletes the view's plate scatterers (and, with ground planes, its VOR ground-plane discs) and
// builds the new set: each scatterer a raw-quads object labelled "Plate Scatterer Set <k>", coloured
// as selected where its index is in the view's selection, which the message's selection joins; each
// with ground planes gets a green disc at its smallest ground height. Hidden while the editor has
// the focus. The rays are swept again.
void replacePlateScatterers(GLViewVuTovk& view, const std::vector<PlateScatterer>& scatterers,
                            const std::vector<std::uint32_t>& selected, PlateGroundHeights heights,
                            const char* messageName);
// Erases each object from the view's world container, deletes it, and empties the list.
void deleteSceneObjects(GLViewVuTovk& view, std::vector<WO*>& objects);

} // namespace Kelm
