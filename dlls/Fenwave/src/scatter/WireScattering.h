#pragma once
// Field of the current that the arrays induce on a thin straight wire, cut
// into segments, at every flight point.
#include "deck/IlsModel.h"
#include "scatter/ScatterGeometry.h"
#include "scatter/ScattererRecord.h"

namespace fenwave {

// Adds the wire's field to every flight point's record and returns 0; 1 after
// "ERROR! Resonant wire length." (or a scratch file that fails). `wireIndex`
// names the wire in the listing. When `evaluations` is given, the
// segment-array-receiver computations are added to it.
int wire_field(CommandContext& context, IlsModel& model, const ScattererRecord& wire, int wireIndex,
               long long* evaluations = nullptr);

// The standing-wave factor W of a wire shorter than the long-wire threshold,
// for the direction cosine n between wire and receiver: halfKdL = k dL / 2,
// a = kL/2 + k dL/2, b = kL/2 - k dL/2, kSinKL = k sin(kL). Where n^2 = 1
// (receiver in line with the wire) it takes its limit.
Complex wireEndFactor(double n, double halfKdL, double a, double b, double kSinKL);

} // namespace fenwave
