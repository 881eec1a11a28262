#include "gui/DxfSampleGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>

namespace Kelm
{

namespace
{

// Cells along one axis: the box's width in steps, truncated; 0 for a step that is not positive.
std::int64_t cellCount(const ExtractionRange& range)
{
    if (!(range.step > 0))
        return 0;
    const float cells = (range.max - range.min) / range.step;
    return std::isfinite(cells) && cells >= 1 ? static_cast<std::int64_t>(cells) : 0;
}

bool isLayerVisible(const DxfDrawing& drawing, std::size_t entity)
{
    const auto layer = drawing.dxfEntityLayer.find(static_cast<std::int32_t>(entity));
    const std::int32_t index = layer == drawing.dxfEntityLayer.end() ? 0 : layer->second;
    return index >= 0 && static_cast<std::size_t>(index) < drawing.dxfLayerVisible.size() &&
           drawing.dxfLayerVisible[static_cast<std::size_t>(index)];
}

} // namespace

bool DxfSampleGrid::computeDxfSampleGrid(const DxfDrawing& drawing, const DxfExtraction& extraction,
                                         DxfHeightRows& rows)
{
    const ExtractionRange& ex = extraction.extractX;
    const ExtractionRange& ey = extraction.extractY;
    const std::int64_t nx = cellCount(ex);
    const std::int64_t ny = cellCount(ey);
    if (nx == 0 || ny == 0)
    {
        std::cout << "ERROR: the extraction box holds no cell (x " << ex.min << " to " << ex.max << " step " << ex.step
                  << ", y " << ey.min << " to " << ey.max << " step " << ey.step << ")" << std::endl;
        return false;
    }
    rows.assign(static_cast<std::size_t>(nx), std::vector<float>(static_cast<std::size_t>(ny), kEmptyCell));

    for (std::size_t i = 0; i < drawing.dxfPolylines.size(); ++i)
    {
        if (!isLayerVisible(drawing, i))
            continue;
        for (const Vector& p : drawing.dxfPolylines[i])
        {
            const float x = p.x - extraction.referenceOrigin.x;
            const float y = p.y - extraction.referenceOrigin.y;
            if (!(ex.min < x && x < ex.max && ey.min < y && y < ey.max))
                continue;
            const auto column = static_cast<std::int64_t>((x - ex.min) / ex.step);
            const auto cell = static_cast<std::int64_t>((y - ey.min) / ey.step);
            // A box that is not a whole number of steps wide leaves a sliver past the last cell.
            if (column >= nx || cell >= ny)
                continue;
            float& height = rows[static_cast<std::size_t>(column)][static_cast<std::size_t>(cell)];
            height = std::max(height, p.z);
        }
    }
    fillHoles(rows);
    return true;
}

void DxfSampleGrid::fillHoles(DxfHeightRows& rows)
{
    const auto nx = static_cast<std::int64_t>(rows.size());
    const auto ny = static_cast<std::int64_t>(rows.front().size());
    const std::int64_t widestRing = std::max(nx, ny);
    for (std::int64_t i = 0; i < nx; ++i)
        for (std::int64_t j = 0; j < ny; ++j)
        {
            float& hole = rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
            if (hole != kEmptyCell)
                continue;
            for (std::int64_t r = 1; r < widestRing && hole == kEmptyCell; ++r)
            {
                float highest = kEmptyCell;
                for (std::int64_t a = std::max<std::int64_t>(i - r, 0); a <= std::min(i + r, nx - 1); ++a)
                    for (std::int64_t b = std::max<std::int64_t>(j - r, 0); b <= std::min(j + r, ny - 1); ++b)
                        if (std::max(std::abs(a - i), std::abs(b - j)) == r)
                            highest = std::max(highest, rows[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)]);
                hole = highest;
            }
        }
}

bool DxfSampleGrid::exportResults(const DxfDrawing& drawing, const DxfExtraction& extraction,
                                  const std::string& directory)
{
    // The grid first: a refused extraction leaves the previous tables as they were.
    DxfHeightRows rows;
    if (!computeDxfSampleGrid(drawing, extraction, rows))
        return false;
    const std::string csvPath = directory + "/out_results.csv";
    const std::string plotPath = directory + "/out_results.3D";
    std::ofstream csv(csvPath, std::ios::trunc);
    std::ofstream plot(plotPath, std::ios::trunc);
    if (!csv || !plot)
    {
        std::cout << "ERROR: cannot write '" << (csv ? plotPath : csvPath) << "'" << std::endl;
        return false;
    }

    for (const auto& row : rows)
    {
        for (const float height : row)
            std::cout << height << " ";
        std::cout << std::endl;
    }

    const std::size_t nx = rows.size();
    const std::size_t ny = rows.front().size();
    csv << ny << "," << nx << std::endl;
    plot << ny << " " << nx << std::endl;
    const ExtractionRange& ex = extraction.extractX;
    const ExtractionRange& ey = extraction.extractY;
    for (std::size_t j = 0; j < nx; ++j)
        for (std::size_t k = ny; k-- > 0;)
        {
            const float y = static_cast<float>(ny - k) * ey.step - ey.max;
            const float x = static_cast<float>(j) * ex.step + ex.min;
            const float height = rows[j][k];
            csv << y << "," << x << "," << height << std::endl;
            plot << y << " " << x << " " << height << std::endl;
        }
    if (!csv || !plot)
    {
        std::cout << "ERROR: writing '" << (csv ? plotPath : csvPath) << "' failed" << std::endl;
        return false;
    }
    std::cout << "Results complete." << std::endl;
    return true;
}

} // namespace Kelm
