#pragma once
// Relative amplitudes of the CSB and SBO traces: all of them against one
// reference, the strongest value of the first class that has a signal.
#include "post/PostParameters.h"

#include <vector>

namespace fenwave::post {

void normaliseAmplitudeTraces(const std::vector<TraceDefinition>& traces, std::vector<std::vector<double>>& outData);

} // namespace fenwave::post
