#pragma once

#include "lab/ImplicitFunctionRaw.h"

#include <vector>

namespace Kelm
{

// What changed between the last two parsed runs.
class FieldChangeDetection
{
public:
    // The field grid becomes |last - previous| per sample and value, in the last grid's shape.
    // Fewer than two parsed grids leave it unchanged; a previous grid of another shape counts
    // as zero where it has no sample.
    static void apply(FieldGrid& fieldGrid, const std::vector<FieldGrid>& parsedFieldGrids);
};

} // namespace Kelm
