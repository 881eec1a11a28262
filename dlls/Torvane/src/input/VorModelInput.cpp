/*
 * Holds a run's checked model input: VOR parameters, ground type, flight segment records and
 * scatterer records. Each is set through a method that validates it and returns a result code.
 * Counts come before entries, because setSegment and setScatterer reject indexes at or beyond the
 * count last set, and the tables grow on demand up to it. Stored segments are turned into
 * FlightSegment objects on request. The report path is derived from the input name, and type,
 * ground and material numbers map to names, with "" for a number out of range.
 */
#include "input/VorModelInput.h"

#include "driver/FlightSegment.h"
#include "run/ResultCodes.h"
#include "scatter/Scatterer.h"

#include <array>
#include <climits>
#include <cmath>
#include <new>
#include <utility>

namespace torvane {

namespace {

// VOR types are numbered from 1, so vorTypeName shifts by one. Ground types and materials are
// indexed from 0.
constexpr std::array<const char*, 3> kVorTypeNames = {"Conventional VOR", "Doppler VOR", "Mountain-Top VOR"};
constexpr std::array<const char*, 8> kGroundTypeNames = {"Not Considered", "Perfectly Conducting", "Average",
                                                         "Desert",         "Snow-Covered",         "Swamp",
                                                         "Fresh Water",    "Sea Water"};
constexpr std::array<const char*, 11> kMaterialNames = {"Steel", "Aluminum", "Concrete", "Brick",
                                                        "Vinyl", "Glass",    "Plexiglas", "Wood",
                                                        "Trees", "Rock",     "Soil"};

template <std::size_t N>
const char* nameAt(const std::array<const char*, N>& names, int index)
{
    // A negative or too-large index gives "" instead of reading past the array.
    if (index < 0 || static_cast<std::size_t>(index) >= N)
        return "";
    return names[static_cast<std::size_t>(index)];
}

bool isPlateType(int iType) { return iType == 1 || iType == 2; }
bool isCylinderInput(int iType) { return iType == 3 || iType == 4; }
constexpr int kWireInputType = 6;

// A record must not ask for more points than an int counts. A count that is
// not finite (a step of 0) leaves its segment without points instead.
bool pointCountFits(const FlightSegmentRecord& record)
{
    const double raw = FlightSegment::rawPointCount(record);
    // A NaN or infinite raw count passes here. Only a finite count above INT_MAX fails.
    return !std::isfinite(raw) || raw <= static_cast<double>(INT_MAX);
}

// Comparisons are written so that a value that is not a number fails them.
bool scattererSizesValid(const ScattererInput& in)
{
    // Zero length or height fails, while zero base height and zero range pass.
    return in.lengthOrDiameter > 0.0 && in.heightOrDiameter > 0.0 && in.baseHeight >= 0.0 && in.range >= 0.0;
}

ScattererRecord recordFrom(const ScattererInput& in)
{
    ScattererRecord r;
    r.range = in.range;
    r.azimuth = in.azimuth;
    r.groundElevation = in.groundElevation;
    r.baseHeight = in.baseHeight;
    r.lengthOrDiameter = in.lengthOrDiameter;
    r.heightOrDiameter = in.heightOrDiameter;
    r.rotation = in.rotation;
    r.tilt = in.tilt;
    // Only a flag of 1 sets the ground plane. Any other value leaves it off.
    r.groundPlane = in.groundPlaneFlag == 1;
    // A wire keeps material 0, no sign and no sector angles.
    if (in.iType == kWireInputType) {
        r.kind = ScattererKind::Wire;
        r.material = 0;
        return r;
    }
    r.material = in.materialIndex;
    // Types 2 and 4 are the negative forms of plate and cylinder.
    r.negative = in.iType == 2 || in.iType == 4;
    if (isCylinderInput(in.iType)) {
        r.kind = ScattererKind::Cylinder;
        r.sectorStart = in.sectorStart;
        r.sectorEnd = in.sectorEnd;
    } else {
        r.kind = ScattererKind::Plate;
    }
    return r;
}

// Stores a record at index, growing the table to it; false when out of memory.
template <typename Record>
bool storeAt(std::vector<Record>& table, int index, const Record& record)
{
    try {
        const auto slot = static_cast<std::size_t>(index);
        // Resizing fills any gap with default records, so indexes may be set in any order. For
        // example, setting index 3 in an empty table makes four entries, three of them defaults.
        if (table.size() <= slot)
            table.resize(slot + 1);
        table[slot] = record;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace

VorModelInput::VorModelInput() = default;
VorModelInput::~VorModelInput() = default;

void VorModelInput::setNames(std::string directory, std::string inputName, std::string listingName)
{
    directory_ = std::move(directory);
    inputName_ = std::move(inputName);
    listingName_ = std::move(listingName);
}

int VorModelInput::setVorParameters(const VorParameters& p)
{
    if (p.vorType < kVorConventional || p.vorType > kVorMountainTop)
        return kResultInvalidInput;
    // Written as !(x >= 0.0) so that NaN is rejected along with negatives. Frequency and positions
    // are not checked.
    if (!(p.counterpoiseRadius >= 0.0) || !(p.counterpoiseHeight >= 0.0) || !(p.antennaHeight >= 0.0))
        return kResultInvalidInput;
    vor_ = p;
    return kResultDone;
}

int VorModelInput::setGroundType(int type)
{
    // The range 0..7 matches the eight names in kGroundTypeNames.
    if (type < 0 || type > 7)
        return kResultInvalidInput;
    groundType_ = type;
    return kResultDone;
}

int VorModelInput::setSegmentCount(int count)
{
    if (count < 0)
        return kResultInvalidInput;
    // A new count drops every stored segment, even when the count is unchanged. Segments must be
    // set again afterwards.
    segments_.clear();
    segments_.shrink_to_fit();
    segmentCount_ = count;
    return kResultDone;
}

int VorModelInput::setSegment(int index, const FlightSegmentRecord& record)
{
    if (index < 0 || index >= segmentCount_)
        return kResultSegmentIndex;
    if (record.segmentType < kSegmentOrbital || record.segmentType > kSegmentRnav)
        return kResultInvalidInput;
    if (!pointCountFits(record))
        return kResultInvalidInput;
    return storeAt(segments_, index, record) ? kResultDone : kResultNoMemory;
}

int VorModelInput::setScattererCount(int count)
{
    if (count < 0)
        return kResultInvalidInput;
    scattererCount_ = count;
    // Unlike segments, scatterers below the new count are kept and only those at or beyond it are
    // dropped. RecordReader relies on this when it raises the count group by group.
    if (scatterers_.size() > static_cast<std::size_t>(count))
        scatterers_.resize(static_cast<std::size_t>(count));
    return kResultDone;
}

int VorModelInput::setScatterer(int index, const ScattererInput& in)
{
    if (index < 0 || index >= scattererCount_)
        return kResultScattererIndex;
    // Only plates and cylinders need a material. A missing or zero material reaches here as index
    // -1 and fails.
    if ((isPlateType(in.iType) || isCylinderInput(in.iType)) && (in.materialIndex < 0 || in.materialIndex > 10))
        return kResultInvalidInput;
    // Any type other than 1, 2, 3, 4 or 6 fails, for example 5.
    if (!isPlateType(in.iType) && !isCylinderInput(in.iType) && in.iType != kWireInputType)
        return kResultInvalidInput;
    if (!scattererSizesValid(in))
        return kResultInvalidInput;
    // The index was checked above, so storeAt never gets a negative index.
    return storeAt(scatterers_, index, recordFrom(in)) ? kResultDone : kResultNoMemory;
}

std::unique_ptr<FlightSegment> VorModelInput::makeSegment(int index) const
{
    // The index is checked against stored entries, not segmentCount_, so a counted but unset
    // segment gives null. Null also comes back when allocation fails under nothrow.
    if (index < 0 || static_cast<std::size_t>(index) >= segments_.size())
        return nullptr;
    // Every segment gets the VOR's east and north position, in that order.
    return std::unique_ptr<FlightSegment>(new (std::nothrow) FlightSegment(segments_[index], vor_.east, vor_.north));
}

std::string VorModelInput::reportPath() const
{
    static const std::string kInputExtension = ".dat";
    std::string runName = inputName_;
    // Only a trailing ".dat" is removed. For example, directory "out/" with "r.dat" gives
    // "out/r.txt", and with "r.in" gives "out/r.in.txt".
    if (runName.size() >= kInputExtension.size() &&
        runName.compare(runName.size() - kInputExtension.size(), kInputExtension.size(), kInputExtension) == 0)
        runName.resize(runName.size() - kInputExtension.size());
    return directory_ + runName + ".txt";
}

const char* VorModelInput::vorTypeName(int vorType) { return nameAt(kVorTypeNames, vorType - 1); }
const char* VorModelInput::groundTypeName(int groundType) { return nameAt(kGroundTypeNames, groundType); }
const char* VorModelInput::materialName(int material) { return nameAt(kMaterialNames, material); }

const char* VorModelInput::scattererName(const ScattererRecord& record)
{
    switch (record.kind) {
    case ScattererKind::Plate:
        return record.negative ? "Negative Rectangle" : "Rectangle";
    case ScattererKind::Cylinder:
        return record.negative ? "Negative Cylinder" : "Cylinder";
    case ScattererKind::Wire:
        break;
    }
    // Wire, and any value outside the enum, gives "Wire".
    return "Wire";
}

}  // namespace torvane
