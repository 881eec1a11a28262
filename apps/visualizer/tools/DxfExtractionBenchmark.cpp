// Times the DXF height grid of "Extract Data" on square grids of n x n cells holding a single point,
// in the cell farthest from the first: every other cell is a hole to fill. The time per cell stays
// flat as n grows when the fill is linear in the cells. The whole export (the grid printed, both
// tables written into a temporary folder, every line flushed) is timed at the limit, 1000 x 1000.
//   dxf_extraction_bench [benchmark options]

#include "gui/DxfSampleGrid.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{

struct OnePointGrid
{
    explicit OnePointGrid(float n)
    {
        drawing.dxfPolylines = {{Kelm::Vector(n - 0.5f, n - 0.5f, 42)}};
        drawing.dxfLayerVisible = {true};
        extraction.extractX = {0, n, 1};
        extraction.extractY = {0, n, 1};
    }
    Kelm::DxfDrawing drawing;
    Kelm::DxfExtraction extraction;
};

void sampleGridWithOnePoint(benchmark::State& state)
{
    const OnePointGrid grid(static_cast<float>(state.range(0)));
    const Kelm::DxfDrawing& drawing = grid.drawing;
    const Kelm::DxfExtraction& extraction = grid.extraction;
    for (auto _ : state)
    {
        Kelm::DxfHeightRows rows;
        if (!Kelm::DxfSampleGrid::computeDxfSampleGrid(drawing, extraction, rows) || rows[0][0] != 42)
        {
            state.SkipWithError("the grid was not filled from its one point");
            return;
        }
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}

BENCHMARK(sampleGridWithOnePoint)->Arg(100)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

void exportAtTheLimit(benchmark::State& state)
{
    const OnePointGrid grid(static_cast<float>(Kelm::DxfSampleGrid::kMaxCutsOrSamples));
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("dxf_extraction_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ostringstream console;
    std::streambuf* const shown = std::cout.rdbuf(console.rdbuf());
    for (auto _ : state)
    {
        console.str({});
        if (!Kelm::DxfSampleGrid::exportResults(grid.drawing, grid.extraction, folder.string()))
        {
            state.SkipWithError("the tables were not written");
            break;
        }
    }
    std::cout.rdbuf(shown);
    std::filesystem::remove_all(folder);
}

BENCHMARK(exportAtTheLimit)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
