/*
 * Computes every trace of a post-processing definition from a field file. `calcoutput` reads the
 * header and reserves the arrays, then, for each point in order, reads its position and its
 * scattered and incident records. `computePoint` appends one reference value to `position_` and
 * one value to each trace's array in `outData_`. Once every point is in, filtering, amplitude
 * normalisation and a finiteness check run over the whole arrays in that order, so all rows must
 * be complete before they start.
 */
#include "post/TraceComputer.h"

#include "post/AmplitudeNormaliser.h"
#include "post/CdiFilter.h"
#include "post/FieldFileReader.h"
#include "post/Receiver.h"
#include "post/ReferenceVariable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <numbers>
#include <stdexcept>

namespace fenwave::post {

namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

// Turns an allocation failure into false, so the caller can log the array by name and return -1
// instead of throwing out of `calcoutput`.
bool reserveArray(std::vector<double>& array, std::size_t points)
{
    try {
        array.reserve(points);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

// Adds the scattered and the incident sums, or one of them, according to the trace's field type;
// any other field type gives empty sums.
FieldSums selectedFields(int fieldType, const FieldSums& scattered, const FieldSums& incident)
{
    FieldSums sums;
    if (fieldType == kScatteredOnly || fieldType == kIncidentAndScattered)
        sums.add(scattered);
    if (fieldType == kIncidentOnly || fieldType == kIncidentAndScattered)
        sums.add(incident);
    return sums;
}

} // namespace

int TraceComputer::calcoutput(const std::string& directory)
{
    // The directory is joined with no separator, so it must already end in one.
    const std::string path = directory + params_.dataName + ".FLD";
    FieldFileReader file;
    if (!file.open(path)) {
        log_.print("ERROR! File %s does not exist.\n", path.c_str());
        return -1;
    }
    if (!readHeader(file))
        return -1;
    // A header that promises more points than the file holds fails at the
    // first missing point, not here.
    const auto reserved = static_cast<std::size_t>(
        std::min<std::uintmax_t>(static_cast<std::uintmax_t>(pointCount_), file.pointsInFile()));
    // Reserving the smaller count keeps a header that overstates the point count from forcing an
    // allocation for points the file cannot hold.
    if (!obtainArrays(reserved))
        return -1;

    // k counts from 1 for the read messages, while `computePoint` and the receiver messages use k
    // - 1.
    for (int k = 1; k <= pointCount_; ++k) {
        std::array<double, 3> point{};
        FieldSums scattered;
        FieldSums incident;
        if (!file.readPosition(point)) {
            log_.print("ERROR! Reading observation point %d\n", k);
            return -1;
        }
        if (!file.readRecord(scattered)) {
            log_.print("ERROR! Reading scattered fields at obs pt %d\n", k);
            return -1;
        }
        if (!file.readRecord(incident)) {
            log_.print("ERROR! Reading incident fields at obs pt %d\n", k);
            return -1;
        }
        if (const int failure = computePoint(k - 1, point, scattered, incident); failure != 0)
            return failure;
    }
    // Filtering runs on the raw values before normalisation; the finiteness check comes last, so a
    // NaN or infinity from any step makes the result -1.
    if (const int failure = filterTraces(); failure != 0)
        return failure;
    normaliseAmplitudeTraces(params_.traces, outData_);
    return allFinite() ? 0 : -1;
}

bool TraceComputer::readHeader(FieldFileReader& file)
{
    // A negative count is rejected here, so the loop in `calcoutput` and the reserve never see
    // one.
    if (!file.readPointCount(pointCount_) || pointCount_ < 0) {
        log_.print("ERROR! Reading number of flight points\n");
        return false;
    }
    if (!file.readDouble(sampleTime_)) {
        log_.print("ERROR! Reading sample time\n");
        return false;
    }
    if (!file.readDouble(timeConstant_)) {
        log_.print("ERROR! Reading time constant\n");
        return false;
    }
    return true;
}

bool TraceComputer::obtainArrays(std::size_t points)
{
    if (!reserveArray(position_, points)) {
        log_.print("ERROR! Not enough memory to create array position\n");
        return false;
    }
    std::printf("n_pen_def, %i", static_cast<int>(params_.traces.size()));
    // Replaces whatever arrays were there with one empty array per trace, in trace order.
    outData_.assign(params_.traces.size(), {});
    for (std::size_t d = 0; d < outData_.size(); ++d) {
        if (!reserveArray(outData_[d], points)) {
            log_.print("ERROR! Not enough memory to create array out_data[%d]\n", static_cast<int>(d));
            return false;
        }
    }
    return true;
}

int TraceComputer::computePoint(int index, const std::array<double, 3>& point, const FieldSums& scattered,
                                const FieldSums& incident)
{
    position_.push_back(referenceVariable(params_, point[0], point[1], point[2]));
    for (std::size_t d = 0; d < params_.traces.size(); ++d) {
        const TraceDefinition& trace = params_.traces[d];
        const FieldSums sums = selectedFields(trace.fieldType, scattered, incident);
        double value = 0.0;
        // Field traces take no correction; only receiver traces reach the incident and
        // ideal-course subtractions.
        if (trace.outputType == kCsbField || trace.outputType == kSboField) {
            value = fieldValue(trace, sums);
        } else {
            if (const int failure = receiverTraceValue(index, trace, sums, value); failure != 0)
                return failure;
            if (trace.correctionsCode == kSubtractIncident) {
                double incidentValue = 0.0;
                // Runs the receiver again on the incident sums alone, so the difference is the
                // share of the fields the trace selected beyond the incident field.
                if (const int failure = receiverTraceValue(index, trace, incident, incidentValue); failure != 0)
                    return failure;
                value -= incidentValue;
            } else if (trace.correctionsCode == kSubtractIdealCourse) {
                value -= idealCourseOffset(trace, point);
            }
        }
        // Every trace gets exactly one value per point, which keeps each array the same length as
        // `position_`, as `allFinite` requires.
        outData_[d].push_back(value);
    }
    return 0;
}

double TraceComputer::fieldValue(const TraceDefinition& trace, const FieldSums& sums) const
{
    const bool clearance = trace.arraySelect == kClearanceArray;
    const std::complex<double> difference = sums.slot(clearance ? kClearanceDifference : kCourseDifference);
    const std::complex<double> sum = sums.slot(clearance ? kClearanceSum : kCourseSum);
    std::complex<double> v;
    // CSB is sum plus difference and SBO is sum minus difference times the SBO factor. The
    // clearance scale then multiplies either one, so a scale of -1 adds 180 degrees to a phase.
    if (trace.outputType == kCsbField)
        v = sum + difference;
    else
        v = (sum - difference) * (clearance ? trace.clearance.sboFactor : trace.course.sboFactor);
    if (clearance)
        v *= trace.clearance.clearanceScale;
    if (trace.unitsCode == kPhaseDegrees)
        return std::atan2(v.imag(), v.real()) * kDegreesPerRadian;
    return std::abs(v);
}

int TraceComputer::receiverTraceValue(int index, const TraceDefinition& trace, const FieldSums& sums, double& value)
{
    // `receiverValue` prepares a copy of the sums, so the same `sums` can be used again for the
    // next trace.
    const int result = receiverValue(trace, sums, log_, value);
    if (result != kReceiverOk)
        log_.print("ERROR! at observation point %d.\n", index);
    return result;
}

double TraceComputer::idealCourseOffset(const TraceDefinition& trace, const std::array<double, 3>& point) const
{
    const IdealCourse& ideal = trace.idealCourse;
    // A zero half-sector angle gives no ideal course to subtract.
    if (ideal.halfSectorDegrees == 0.0)
        return 0.0;
    const double dx = point[0] - ideal.x;
    const double dy = point[1] - ideal.y;
    // A localizer is measured by azimuth in the horizontal plane; any other ILS type by elevation
    // above that plane. For example, 1 degree of azimuth against a nominal of 0 with a half sector
    // of 2 gives 1 × 0.175 / 2 = 0.0875.
    const double angle = params_.ilsType == kLocalizer
                             ? std::atan2(dy, dx)
                             : std::atan2(point[2] - ideal.z, std::sqrt(dx * dx + dy * dy));
    return (angle * kDegreesPerRadian - ideal.nominalAngleDegrees) * 0.175 / ideal.halfSectorDegrees;
}

int TraceComputer::filterTraces()
{
    for (std::size_t d = 0; d < params_.traces.size(); ++d) {
        // Only traces with filter code 1 are filtered, each with the sample time and time constant
        // from the file header; any filter failure returns 1.
        if (params_.traces[d].filterCode == 1 && cdi_filter(sampleTime_, timeConstant_, outData_[d], log_) != 0)
            return 1;
    }
    return 0;
}

bool TraceComputer::allFinite()
{
    const auto finite = [](double v) { return std::isfinite(v); };
    // Reports the first bad row with a zero-based index and checks the reference value and every
    // trace at that row.
    for (std::size_t k = 0; k < position_.size(); ++k) {
        const bool rowFinite =
            finite(position_[k]) &&
            std::all_of(outData_.begin(), outData_.end(), [&](const std::vector<double>& trace) { return finite(trace[k]); });
        if (!rowFinite) {
            log_.print("ERROR! at observation point %d.\n", static_cast<int>(k));
            return false;
        }
    }
    return true;
}

} // namespace fenwave::post
