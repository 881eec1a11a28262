#pragma once

#include "math/VectorT.h"

#include <vector>

namespace Kelm
{

// Sizes of the view's ground grids and the points of its extraction grid.
struct ViewGridLayout
{
    float spacing = 0;
    float extent = 0;
    // The grid's corner, so that it is centred on the origin.
    Vector corner;

    // Unit 0 is feet (cells of 1000 ft over 100 cells), any other unit metres (1 km over 100 km).
    static ViewGridLayout forUnit(unsigned unit);
    // Segments as pairs of points (z = 0): the rows of cells along x for each of the samples + 1 rows,
    // then the columns along y for each of the cuts + 1 columns. A count of 0 or below skips its pass.
    static std::vector<Vector> extractionSegments(double minX, double minY, double maxX, double maxY, int cuts,
                                                  int samples);
};

} // namespace Kelm
