#include "gui/DxfSampleGrid.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>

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
                                         DxfHeightRows& rows, std::string* refusal)
{
    const auto refuse = [refusal](const std::string& line) {
        std::cout << line << std::endl;
        if (refusal != nullptr)
            *refusal = line;
        return false;
    };
    const ExtractionRange& ex = extraction.extractX;
    const ExtractionRange& ey = extraction.extractY;
    const std::int64_t nx = cellCount(ex);
    const std::int64_t ny = cellCount(ey);
    if (nx == 0 || ny == 0)
        return refuse(fmt::format("ERROR: the extraction box holds no cell (x {} to {} step {}, y {} to {} step {})",
                                  ex.min, ex.max, ex.step, ey.min, ey.max, ey.step));
    rows.assign(static_cast<std::size_t>(nx), std::vector<float>(static_cast<std::size_t>(ny), kEmptyCell));
    bool anyInside = false;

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
            anyInside = anyInside || height != kEmptyCell;
        }
    }
    // Nothing to fill from: every cell would be written as the empty value.
    if (!anyInside)
        return refuse("ERROR: no visible point of the drawing lies inside the extraction box; nothing is written");
    fillHoles(rows);
    return true;
}

// Holes are filled row by row, each from the highest cell of the nearest ring holding a filled cell,
// cells filled before it counting. Every hole but the first cell has a neighbour filled before it
// (the cell before it in its row, or the one above the row's first), so its ring is the first and
// its value the highest of its up to eight neighbours, an empty one being the lowest float. Only the
// first cell may need a wider ring. The fill is thus one pass over the cells.
void DxfSampleGrid::fillHoles(DxfHeightRows& rows)
{
    const auto nx = static_cast<std::int64_t>(rows.size());
    const auto ny = static_cast<std::int64_t>(rows.front().size());
    const auto at = [&rows](std::int64_t a, std::int64_t b) -> float& {
        return rows[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
    };
    if (at(0, 0) == kEmptyCell)
        at(0, 0) = highestOnNearestFilledRingOfFirstCell(rows);
    for (std::int64_t i = 0; i < nx; ++i)
        for (std::int64_t j = 0; j < ny; ++j)
        {
            float& hole = at(i, j);
            if (hole != kEmptyCell)
                continue;
            for (std::int64_t a = std::max<std::int64_t>(i - 1, 0); a <= std::min(i + 1, nx - 1); ++a)
                for (std::int64_t b = std::max<std::int64_t>(j - 1, 0); b <= std::min(j + 1, ny - 1); ++b)
                    hole = std::max(hole, at(a, b));
        }
}

// Ring r about the first cell is every cell whose larger index is r.
float DxfSampleGrid::highestOnNearestFilledRingOfFirstCell(const DxfHeightRows& rows)
{
    std::size_t nearest = std::numeric_limits<std::size_t>::max();
    float highest = kEmptyCell;
    for (std::size_t a = 0; a < rows.size(); ++a)
        for (std::size_t b = 0; b < rows[a].size(); ++b)
        {
            const float value = rows[a][b];
            const std::size_t ring = std::max(a, b);
            if (value == kEmptyCell || ring > nearest)
                continue;
            highest = ring < nearest ? value : std::max(highest, value);
            nearest = ring;
        }
    return highest;
}

DxfExportResult DxfSampleGrid::exportResults(const DxfDrawing& drawing, const DxfExtraction& extraction,
                                             const std::string& directory, const std::function<bool()>& stopRequested)
{
    // The grid first: a refused extraction leaves the previous tables as they were.
    DxfExportResult result;
    DxfHeightRows rows;
    if (!computeDxfSampleGrid(drawing, extraction, rows, &result.line))
        return result;
    const std::string csvPath = directory + "/out_results.csv";
    const std::string plotPath = directory + "/out_results.3D";
    std::ofstream csv(csvPath, std::ios::trunc);
    std::ofstream plot(plotPath, std::ios::trunc);
    const auto failed = [&](const std::string& line) {
        std::cout << line << std::endl;
        result.line = line;
        return result;
    };
    if (!csv || !plot)
        return failed("ERROR: cannot write '" + (csv ? plotPath : csvPath) + "'");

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
    {
        if (stopRequested && stopRequested())
        {
            csv.close();
            plot.close();
            std::error_code ignored;
            std::filesystem::remove(csvPath, ignored);
            std::filesystem::remove(plotPath, ignored);
            return failed("ERROR: Extract Data is left unfinished: the program is quitting; the unfinished '" + csvPath +
                          "' and '" + plotPath + "' are removed");
        }
        for (std::size_t k = ny; k-- > 0;)
        {
            const float y = static_cast<float>(ny - k) * ey.step - ey.max;
            const float x = static_cast<float>(j) * ex.step + ex.min;
            const float height = rows[j][k];
            csv << y << "," << x << "," << height << std::endl;
            plot << y << " " << x << " " << height << std::endl;
        }
    }
    if (!csv || !plot)
        return failed("ERROR: writing '" + (csv ? plotPath : csvPath) + "' failed");
    result.written = true;
    result.line = "Results complete.";
    std::cout << result.line << std::endl;
    return result;
}

} // namespace Kelm
