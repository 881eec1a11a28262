#pragma once
// `calcoutput`: every enabled trace at every point of a run's field file.
#include "fields/FieldSums.h"
#include "run/Listing.h"
#include "post/PostParameters.h"

#include <array>
#include <string>
#include <vector>

namespace fenwave::post {

class FieldFileReader;

class TraceComputer {
public:
    TraceComputer(const PostParameters& params, Listing& log) : params_(params), log_(log) {}

    // 0, or nonzero after writing the reason to the log: -1 for the file, a
    // read or memory, 1 or 2 from the receiver, 1 from the filter.
    int calcoutput(const std::string& directory);

    // The reference variable of every point and `out_data`, one array per trace.
    const std::vector<double>& position() const { return position_; }
    const std::vector<std::vector<double>>& out_data() const { return outData_; }

private:
    bool readHeader(FieldFileReader& file);
    bool obtainArrays(std::size_t points);
    int computePoint(int index, const std::array<double, 3>& point, const FieldSums& scattered,
                     const FieldSums& incident);
    double fieldValue(const TraceDefinition& trace, const FieldSums& sums) const;
    int receiverTraceValue(int index, const TraceDefinition& trace, const FieldSums& sums, double& value);
    double idealCourseOffset(const TraceDefinition& trace, const std::array<double, 3>& point) const;
    int filterTraces();
    bool allFinite();

    const PostParameters& params_;
    Listing& log_;
    std::int32_t pointCount_ = 0;
    double sampleTime_ = 0.0;
    double timeConstant_ = 0.0;
    std::vector<double> position_;
    std::vector<std::vector<double>> outData_;
};

} // namespace fenwave::post
