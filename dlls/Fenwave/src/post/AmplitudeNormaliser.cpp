#include "post/AmplitudeNormaliser.h"

#include <algorithm>
#include <cmath>

namespace fenwave::post {

namespace {

bool isAmplitudeTrace(const TraceDefinition& trace)
{
    return (trace.outputType == kCsbField || trace.outputType == kSboField) &&
           (trace.unitsCode == kRelativeAmplitude || trace.unitsCode == kDecibels);
}

// 1 CSB course, 2 CSB clearance, 3 SBO course, 4 SBO clearance.
int amplitudeClass(const TraceDefinition& trace)
{
    return (trace.outputType == kCsbField ? 1 : 3) + (trace.arraySelect == kClearanceArray ? 1 : 0);
}

double decibels(double quotient)
{
    return quotient <= 1e-7 ? -140.0 : 20.0 * std::log10(quotient);
}

} // namespace

void normaliseAmplitudeTraces(const std::vector<TraceDefinition>& traces, std::vector<std::vector<double>>& outData)
{
    double reference = 0.0;
    for (int wanted = 1; wanted <= 4 && reference <= 0.0; ++wanted) {
        for (std::size_t d = 0; d < traces.size(); ++d) {
            if (isAmplitudeTrace(traces[d]) && amplitudeClass(traces[d]) == wanted && !outData[d].empty())
                reference = std::max(reference, *std::max_element(outData[d].begin(), outData[d].end()));
        }
    }
    for (std::size_t d = 0; d < traces.size(); ++d) {
        if (!isAmplitudeTrace(traces[d]))
            continue;
        for (double& value : outData[d]) {
            // With no signal anywhere every quotient is taken as 0, so a dB
            // trace shows the floor rather than a full-strength 0 dB.
            const double quotient = reference > 0.0 ? value / reference : 0.0;
            if (traces[d].unitsCode == kDecibels)
                value = decibels(quotient);
            else if (reference > 0.0)
                value = quotient;
        }
    }
}

} // namespace fenwave::post
