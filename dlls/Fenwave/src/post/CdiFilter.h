#pragma once
// Low-pass filter of a CDI trace along the flight.
#include "run/Listing.h"

#include <vector>

namespace fenwave::post {

// Filters `values` in place with the receiver's time constant; 0, or 1 when
// its work array cannot be had.
int cdi_filter(double sampleTime, double timeConstant, std::vector<double>& values, Listing& log);

} // namespace fenwave::post
