#pragma once

#include "gui/DxfReader.h"
#include "math/VectorT.h"

#include <string>
#include <vector>

namespace Kelm
{

// One axis of the extraction box, in feet relative to the reference origin.
struct ExtractionRange
{
    float min = 0;
    float max = 0;
    float step = 0;
};

// What the glide-slope window sets before extracting heights from the drawing.
struct DxfExtraction
{
    ExtractionRange extractX;
    ExtractionRange extractY;
    Vector referenceOrigin;
};

// A height grid over the extraction box: rows along x, cells along y.
using DxfHeightRows = std::vector<std::vector<float>>;

// The drawing's heights sampled on the extraction box, and their export as two plotting tables.
class DxfSampleGrid
{
public:
    // The value of a cell that no point reached.
    static constexpr float kEmptyCell = -3.4028235e38f;

    // The highest visible point in each cell, holes filled from their nearest ring of filled
    // cells. False, with an "ERROR: " line, when a step is not positive or the box holds no cell.
    static bool computeDxfSampleGrid(const DxfDrawing& drawing, const DxfExtraction& extraction, DxfHeightRows& rows);

    // Writes "out_results.csv" and "out_results.3D" in the directory; false, with an "ERROR: "
    // line, when the grid cannot be built or a file cannot be written.
    static bool exportResults(const DxfDrawing& drawing, const DxfExtraction& extraction,
                              const std::string& directory = ".");

private:
    static void fillHoles(DxfHeightRows& rows);
};

} // namespace Kelm
