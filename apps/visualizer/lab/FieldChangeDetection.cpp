/*
 * Replaces the view's field grid with the absolute change, value by value, between the last two
 * parsed grids, built in the last grid's shape. The previous grid is read through a bounds-checked
 * lookup.
 */
#include "lab/FieldChangeDetection.h"

#include <cmath>

namespace Kelm
{

namespace
{

FieldSample sampleOrZero(const FieldGrid& grid, std::size_t i, std::size_t j, std::size_t k)
{
    // A previous grid of another shape yields a zero sample here, so the change is |last|.
    if (i < grid.size() && j < grid[i].size() && k < grid[i][j].size())
        return grid[i][j][k];
    return {};
}

} // namespace

void FieldChangeDetection::apply(FieldGrid& fieldGrid, const std::vector<FieldGrid>& parsedFieldGrids)
{
    if (parsedFieldGrids.size() < 2)
        return;
    const FieldGrid& last = parsedFieldGrids.back();
    const FieldGrid& previous = parsedFieldGrids[parsedFieldGrids.size() - 2];
    FieldGrid change(last.size());
    for (std::size_t i = 0; i < last.size(); ++i)
    {
        change[i].resize(last[i].size());
        for (std::size_t j = 0; j < last[i].size(); ++j)
        {
            change[i][j].resize(last[i][j].size());
            for (std::size_t k = 0; k < last[i][j].size(); ++k)
            {
                const FieldSample before = sampleOrZero(previous, i, j, k);
                // All four values of a sample. For example, last 4 and previous 1 give 3.
                for (std::size_t c = 0; c < 4; ++c)
                    change[i][j][k][c] = std::abs(last[i][j][k][c] - before[c]);
            }
        }
    }
    fieldGrid = std::move(change);
}

} // namespace Kelm
