/*
 * Writes a plain-text table of flight-point results: a header naming the data and output files
 * with the point and trace counts, one signal-parameter line per course or clearance part of each
 * trace, two heading rows, then one row per flight point. The helpers map integer codes to names,
 * unit labels and printf formats through fixed arrays, whose at() throws std::out_of_range for a
 * code outside them. writeTraceTable expects outData to hold one column per trace, each at least
 * as long as position.
 */
#include "post/TraceTableWriter.h"

#include <array>

namespace fenwave::post {

namespace {

const char* traceName(int outputType)
{
    // Output types 0 and 1 both print as CDI; a type above 4 throws.
    static constexpr std::array<const char*, 5> kNames{"CDI", "CDI", "FLG", "CSB", "SBO"};
    return kNames.at(static_cast<std::size_t>(outputType));
}

const char* unitsLabel(const TraceDefinition& trace)
{
    switch (trace.unitsCode) {
    case kMicroAmps:
        return "(uA)";
    case kRatio:
        // Ratio units read as percent modulation on a flag trace and as ddm on any other.
        return trace.outputType == kFlag ? "(% mod)" : "(ddm)";
    case kRelativeAmplitude:
        return "(rel amp)";
    case kDecibels:
        return "(dB)";
    default:
        // Every code not matched above, unknown ones included, is labelled degrees.
        return "(degrees)";
    }
}

const char* unitsFormat(int unitsCode)
{
    // Indexed by the same units code as unitsLabel, so a column's heading and its numbers follow
    // one code.
    static constexpr std::array<const char*, 5> kFormats{" %11.3f", " %11.4f", " %11.3e", " %11.2f", " %11.4f"};
    return kFormats.at(static_cast<std::size_t>(unitsCode));
}

const char* distanceLabel(int code)
{
    static constexpr std::array<const char*, 4> kLabels{"(feet)", "(meters)", "(nmi)", "(degrees)"};
    return kLabels.at(static_cast<std::size_t>(code));
}

const char* distanceFormat(int code)
{
    static constexpr std::array<const char*, 4> kFormats{" %11.1f", " %11.2f", " %11.4f", " %11.2f"};
    return kFormats.at(static_cast<std::size_t>(code));
}

void writeSignalLines(std::FILE* table, const std::vector<TraceDefinition>& traces)
{
    for (std::size_t d = 0; d < traces.size(); ++d) {
        const TraceDefinition& trace = traces[d];
        const int number = static_cast<int>(d) + 1;
        // A trace prints a course line, a clearance line, both or neither.
        if (trace.usesCourse()) {
            const SignalLine& c = trace.course;
            std::fprintf(table, "   Tr %1d %s CRS: %8.2f %8.3f %8.1f\n", number, traceName(trace.outputType),
                         c.courseWidth, c.modulationBalance, c.sboPhaseDegrees);
        }
        if (trace.usesClearance()) {
            const SignalLine& c = trace.clearance;
            std::fprintf(table, "   Tr %1d %s CLR: %8.2f %8.3f %8.1f %8.2f %8.2f\n", number,
                         traceName(trace.outputType), c.courseWidth, c.modulationBalance, c.sboPhaseDegrees,
                         c.clearanceToCourse, c.captureAngle);
        }
    }
}

void writeColumnHeadings(std::FILE* table, const PostParameters& params)
{
    // Each heading takes 12 characters ("%11s " or "%10s%1d "), matching the 12 of each " %11"
    // data field, so headings sit above their columns.
    std::fprintf(table, "\n%11s ", "X");
    for (std::size_t d = 0; d < params.traces.size(); ++d)
        std::fprintf(table, "%10s%1d ", "Y", static_cast<int>(d) + 1);
    std::fprintf(table, "\n");
    std::fprintf(table, " %11s", distanceLabel(params.distanceUnitsCode));
    for (const TraceDefinition& trace : params.traces)
        std::fprintf(table, " %11s", unitsLabel(trace));
    std::fprintf(table, "\n\n");
}

} // namespace

bool writeTraceTable(std::FILE* table, const PostParameters& params, const std::vector<double>& position,
                     const std::vector<std::vector<double>>& outData)
{
    std::fprintf(table, "   Data File:  %-8s      Output File:  %-8s\n", params.dataName.c_str(),
                 params.outputName.c_str());
    // Counts that need more digits than their field widths simply widen the line.
    std::fprintf(table, "   Flight Points:  %3d       Traces:  %1d\n\n", static_cast<int>(position.size()),
                 static_cast<int>(params.traces.size()));
    std::fprintf(table, "%62s\n", "Crs Wid  Mod Bal  SBO Phs  Clr/Crs  Cpt Ang");
    writeSignalLines(table, params.traces);
    writeColumnHeadings(table, params);
    for (std::size_t k = 0; k < position.size(); ++k) {
        std::fprintf(table, distanceFormat(params.distanceUnitsCode), position[k]);
        for (std::size_t d = 0; d < params.traces.size(); ++d)
            std::fprintf(table, unitsFormat(params.traces[d].unitsCode), outData[d][k]);
        std::fprintf(table, "\n");
    }
    // Only the stream's error flag is read, so a failure in any earlier fprintf shows up here; the
    // stream stays open for the caller.
    return std::ferror(table) == 0;
}

} // namespace fenwave::post
