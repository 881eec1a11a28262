#pragma once
// The ".PTS" trace table.
#include "post/PostParameters.h"

#include <cstdio>
#include <vector>

namespace fenwave::post {

// Writes the whole table; false when the stream reports a write error.
bool writeTraceTable(std::FILE* table, const PostParameters& params, const std::vector<double>& position,
                     const std::vector<std::vector<double>>& outData);

} // namespace fenwave::post
