#pragma once

#include "input/FlightSegmentRecord.h"
#include "input/ScattererRecord.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace torvane {

class FlightSegment;
class Scatterer;

inline constexpr int kVorConventional = 1;
inline constexpr int kVorDoppler = 2;
inline constexpr int kVorMountainTop = 3;

// The VOR line of the record file: MHz and feet.
struct VorParameters {
    int vorType = kVorConventional;
    double frequency = 113.0;
    double groundElevation = 0.0;
    double north = 0.0;
    double east = 0.0;
    double counterpoiseRadius = 26.0;
    double counterpoiseHeight = 12.0;
    double antennaHeight = 4.0;
};

// Everything a VOR run reads from its record file, checked by its setters,
// and the factories of the objects the simulation uses.
class VorModelInput {
public:
    VorModelInput();
    ~VorModelInput();

    void setNames(std::string directory, std::string inputName, std::string listingName);
    int setVorParameters(const VorParameters& parameters);
    int setGroundType(int type);
    int setSegmentCount(int count);
    int setSegment(int index, const FlightSegmentRecord& record);
    int setScattererCount(int count);
    int setScatterer(int index, const ScattererInput& input);

    const std::string& directory() const { return directory_; }
    const std::string& inputName() const { return inputName_; }
    const std::string& listingName() const { return listingName_; }
    const VorParameters& vorParameters() const { return vor_; }
    int groundType() const { return groundType_; }
    int segmentCount() const { return segmentCount_; }
    int scattererCount() const { return scattererCount_; }
    // Only indices that have been set.
    const FlightSegmentRecord& segment(int index) const { return segments_.at(index); }
    const ScattererRecord& scatterer(int index) const { return scatterers_.at(index); }

    // Null when the index is outside the table or there is no memory.
    std::unique_ptr<FlightSegment> makeSegment(int index) const;
    // Null when the index is outside the table or there is no memory.
    std::unique_ptr<Scatterer> makeScatterer(int index) const;

    // Writes "<directory><run name>.txt"; progress lines go to traceLog when it is given.
    void writeInputReport(std::ostream* traceLog) const;
    std::string reportPath() const;

    static const char* vorTypeName(int vorType);
    static const char* groundTypeName(int groundType);
    static const char* materialName(int material);
    // As the input report names it: "Rectangle", "Negative Cylinder", "Wire".
    static const char* scattererName(const ScattererRecord& record);

private:
    std::string directory_ = "Data/";
    std::string inputName_ = "Example.dat";
    std::string listingName_ = "Example.prn";
    VorParameters vor_;
    int groundType_ = 1;
    int segmentCount_ = 0;
    int scattererCount_ = 0;
    // The tables grow as records are set, so a large count in a file costs
    // nothing until its records are really there.
    std::vector<FlightSegmentRecord> segments_;
    std::vector<ScattererRecord> scatterers_;
};

}  // namespace torvane
