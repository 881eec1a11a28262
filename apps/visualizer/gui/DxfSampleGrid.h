#pragma once

#include "gui/DxfReader.h"
#include "math/VectorT.h"

#include <functional>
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

// Whether an extraction wrote its tables, and the line it printed about it.
struct DxfExportResult
{
    bool written = false;
    std::string line;

    explicit operator bool() const { return written; }
};

// A height grid over the extraction box: rows along x, cells along y.
using DxfHeightRows = std::vector<std::vector<float>>;

// The drawing's heights sampled on the extraction box, and their export as two plotting tables.
class DxfSampleGrid
{
public:
    // The value of a cell that no point reached.
    static constexpr float kEmptyCell = -3.4028235e38f;
    // The glide-slope window cuts the box into at most this many cuts and samples.
    static constexpr int kMaxCutsOrSamples = 1000;

    // The highest visible point in each cell, holes filled from their nearest ring of filled
    // cells. False, with an "ERROR: " line (kept in refusal when given), when a step is not
    // positive, the box holds no cell or no visible point lies inside it.
    static bool computeDxfSampleGrid(const DxfDrawing& drawing, const DxfExtraction& extraction, DxfHeightRows& rows,
                                     std::string* refusal = nullptr);

    // Writes "out_results.csv" and "out_results.3D" in the directory; not written, with an
    // "ERROR: " line, when the grid cannot be built or a file cannot be written. A stop request,
    // asked between rows, ends the writing with one line and removes the two unfinished files.
    static DxfExportResult exportResults(const DxfDrawing& drawing, const DxfExtraction& extraction,
                                         const std::string& directory = ".",
                                         const std::function<bool()>& stopRequested = {});

private:
    static void fillHoles(DxfHeightRows& rows);
    static float highestOnNearestFilledRingOfFirstCell(const DxfHeightRows& rows);
};

} // namespace Kelm
