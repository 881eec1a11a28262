#pragma once

#include "lab/ImplicitFunctionRaw.h"

#include <array>
#include <string>
#include <vector>

namespace Kelm
{

// Reads a lab run's results into the view's field grid, listed x fastest and z slowest as the
// grid file laid them out. A reader that fails prints an "ERROR: " line naming the file and
// leaves the grid and the list of parsed grids unchanged.
class FieldResultReader
{
public:
    // The four magnitudes of every point from the listing's "Total Fields" table.
    static bool parseFieldStrengths(const std::string& listingPath, const std::array<double, 3>& counts,
                                    FieldGrid& fieldGrid, std::vector<FieldGrid>& parsedFieldGrids);

    // |CDI| of every point into field 0, from a trace table and the grid file that gives the count.
    static bool parseCDI(const std::string& gridFilePath, const std::string& tablePath,
                         const std::array<double, 3>& counts, FieldGrid& fieldGrid,
                         std::vector<FieldGrid>& parsedFieldGrids);

    // A grid of nx x ny x nz zero samples for the truncated counts.
    static FieldGrid emptyGrid(const std::array<double, 3>& counts);
};

} // namespace Kelm
