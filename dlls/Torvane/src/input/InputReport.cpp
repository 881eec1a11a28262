/*
 * Writes the input report of VorModelInput as fixed-width text to reportPath(): a header with the
 * input name, the VOR parameters, each flight segment numbered from 1, and then the scatterers if
 * there are any. Each writer below formats one block with printf widths, so columns line up across
 * blocks. Trace lines go to an optional stream at fixed points even when the report file could not
 * be opened. The last trace line follows the release of the file.
 */
#include "input/VorModelInput.h"

#include "run/CFile.h"

#include <ostream>

namespace torvane {

namespace {

// Two labelled values on one line; precision is the number of decimals.
void writePair(std::FILE* f, const char* label1, double value1, int precision1, const char* label2, double value2,
               int precision2)
{
    // Five blanks, the label left-justified in 22 columns, then the value in 9 columns; for %.*f
    // the precision argument comes before its value. Example: "Frequency (MHz)", 113.0, 2 gives "
    // Frequency (MHz)       =   113.00".
    std::fprintf(f, "%5s%-22s=%9.*f%6s%-22s=%9.*f\n", " ", label1, precision1, value1, " ", label2, precision2, value2);
}

void writeSingle(std::FILE* f, const char* label, double value, int precision)
{
    std::fprintf(f, "%5s%-22s=%9.*f\n", " ", label, precision, value);
}

void trace(std::ostream* traceLog, const std::string& line)
{
    // A null stream turns tracing off; std::endl flushes each line.
    if (traceLog != nullptr)
        *traceLog << line << std::endl;
}

void writeVorParameters(std::FILE* f, const VorModelInput& in)
{
    const VorParameters& p = in.vorParameters();
    std::fputs("\n VOR Parameters\n", f);
    std::fprintf(f, "%5s%-s\n", " ", VorModelInput::vorTypeName(p.vorType));
    writePair(f, "Frequency (MHz)", p.frequency, 2, "CP Radius (Ft)", p.counterpoiseRadius, 1);
    writePair(f, "Antenna Height (Ft)", p.antennaHeight, 2, "CP Height (Ft)", p.counterpoiseHeight, 1);
    writePair(f, "Offset North (Ft)", p.north, 1, "Offset East (Ft)", p.east, 1);
    // The ground line pairs a number with a name, so it is written here rather than through
    // writePair.
    std::fprintf(f, "%5s%-22s=%9.1f%6s%-10s%-s\n", " ", "Ground Elevation (Ft)", p.groundElevation, " ", "Ground is",
                 VorModelInput::groundTypeName(in.groundType()));
}

void writeSegment(std::FILE* f, int number, const FlightSegmentRecord& s)
{
    // Any type other than orbital or radial is listed as RNAV. An orbital segment shows only its
    // start range and altitude. %1d widens for numbers past 9.
    switch (s.segmentType) {
    case kSegmentOrbital:
        std::fprintf(f, " Segment %1d:  Orbital\n", number);
        writePair(f, "Base Range (NMi)", s.startDme, 2, "Radial Start (Deg)", s.startRadial, 1);
        writePair(f, "Altitude (Ft MSL)", s.startAltitude, 1, "Radial End (Deg)", s.endRadial, 1);
        writeSingle(f, "Radial Step (Deg)", s.step, 3);
        break;
    case kSegmentRadial:
        std::fprintf(f, " Segment %1d:  Radial\n", number);
        writePair(f, "Base Radial (Deg)", s.startRadial, 1, "Range Start (NMi)", s.startDme, 2);
        writePair(f, "Start Alt (Ft MSL)", s.startAltitude, 1, "Range End (NMi)", s.endDme, 2);
        writePair(f, "End Alt (Ft MSL)", s.endAltitude, 1, "Range Step (NMi)", s.step, 3);
        break;
    default:
        std::fprintf(f, " Segment %1d:  RNAV\n", number);
        writePair(f, "Start Radial (Deg)", s.startRadial, 1, "Range Start (NMi)", s.startDme, 2);
        writePair(f, "End Radial (Deg)", s.endRadial, 1, "Range End (NMi)", s.endDme, 2);
        writePair(f, "Start Alt (Ft MSL)", s.startAltitude, 1, "Range Step (NMi)", s.step, 3);
        writeSingle(f, "End Alt (Ft MSL)", s.endAltitude, 1);
        break;
    }
    std::fputs("\n", f);
}

void writeScatterer(std::FILE* f, int number, const ScattererRecord& s)
{
    std::fprintf(f, " Scatterer %1d:  %s\n", number, VorModelInput::scattererName(s));
    writePair(f, "Range (Ft)", s.range, 1, "Azimuth (Deg)", s.azimuth, 2);
    // A wire has no material line; its second size field prints as a diameter with three decimals.
    if (s.kind == ScattererKind::Wire) {
        writePair(f, "Ground Elevation (Ft)", s.groundElevation, 1, "Wire Height (Ft)", s.baseHeight, 2);
        writePair(f, "Length (Ft)", s.lengthOrDiameter, 2, "Diameter (Ft)", s.heightOrDiameter, 3);
        writePair(f, "Rotation (Deg)", s.rotation, 2, "Tilt (Deg)", s.tilt, 2);
    } else {
        writePair(f, "Ground Elevation (Ft)", s.groundElevation, 1, "Base Height (Ft)", s.baseHeight, 1);
        if (s.kind == ScattererKind::Cylinder) {
            writePair(f, "Diameter (Ft)", s.lengthOrDiameter, 1, "Height (Ft)", s.heightOrDiameter, 1);
            writePair(f, "Start Sector (Deg)", s.sectorStart, 1, "End Sector (Deg)", s.sectorEnd, 1);
        } else {
            writePair(f, "Length (Ft)", s.lengthOrDiameter, 1, "Height (Ft)", s.heightOrDiameter, 1);
        }
        writePair(f, "Rotation (Deg)", s.rotation, 2, "Tilt (Deg)", s.tilt, 2);
        // No newline here: the name is padded to 21 columns, so the ground-plane text below ends
        // this same line.
        std::fprintf(f, "%5s%-12s%-21s", " ", "Material is", VorModelInput::materialName(s.material));
    }
    std::fprintf(f, s.groundPlane ? "%5sGround Plane Present\n" : "%5sGround Plane Not Considered\n", " ");
    std::fputs("\n", f);
}

}  // namespace

void VorModelInput::writeInputReport(std::ostream* traceLog) const
{
    // A report that cannot be created is dropped; the run goes on.
    CFile report(std::fopen(reportPath().c_str(), "w"));
    // With no file, f stays null and every write below is skipped, but the trace lines are still
    // emitted.
    std::FILE* const f = report ? report.get() : nullptr;
    const std::string count = std::to_string(scattererCount_);
    if (f != nullptr) {
        std::fprintf(f, " VOR Model Input Parameters -- Input File: %s\n", inputName_.c_str());
        writeVorParameters(f, *this);
        std::fputs("\n Flight Path\n", f);
    }
    trace(traceLog, "Before flightpath " + count + "*");
    if (f != nullptr)
        for (std::size_t i = 0; i < segments_.size(); ++i)
            writeSegment(f, static_cast<int>(i) + 1, segments_[i]);
    trace(traceLog, "Before scats " + count + "*");
    // The Scatterers heading appears only when at least one scatterer is stored.
    if (f != nullptr && !scatterers_.empty()) {
        std::fputs(" Scatterers\n", f);
        for (std::size_t i = 0; i < scatterers_.size(); ++i)
            writeScatterer(f, static_cast<int>(i) + 1, scatterers_[i]);
    }
    trace(traceLog, "closing txt");
    // The file is released here, before the last trace line, instead of at the end of the scope.
    report.reset();
    trace(traceLog, "txt closed, returning");
}

}  // namespace torvane
