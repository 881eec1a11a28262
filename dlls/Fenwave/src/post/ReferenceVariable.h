#pragma once
// The value a trace table row is given against, for a flight point in feet.
#include "post/PostParameters.h"

namespace fenwave::post {

double referenceVariable(const PostParameters& params, double x, double y, double z);

} // namespace fenwave::post
