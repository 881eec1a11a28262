/*
 * Parses a lab run's listing or trace table into a FieldGrid indexed [x][y][z]. Each parser fills
 * a local grid and commits it only at the end. The grid is then assigned, and a copy appended to
 * parsedFieldGrids, so any failure leaves both unchanged. Every failure goes through fail, which
 * prints an "ERROR: " line and returns false. GridIndex turns the running point number into grid
 * indices, x fastest and z slowest, after the counts are truncated.
 */
#include "lab/FieldResultReader.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

namespace Kelm
{

namespace
{

using Clock = std::chrono::steady_clock;

bool readLine(std::istream& in, std::string& line)
{
    // Drops a trailing '\r', so a listing with CRLF line ends still matches "Total Fields" and
    // "End of Run." exactly.
    if (!std::getline(in, line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

long long millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

struct GridIndex
{
    std::size_t nx, ny, nz;

    std::size_t size() const { return nx * ny * nz; }
    // With nx = ny = 31, k = 961 gives x = 961 % 31 = 0, y = 31 % 31 = 0 and z = 961 / 961 = 1,
    // which is the 962nd line.
    FieldSample& at(FieldGrid& grid, std::size_t k) const { return grid[k % nx][(k / nx) % ny][k / (nx * ny)]; }
};

GridIndex indexFor(const std::array<double, 3>& counts)
{
    // Doubles are truncated toward zero, so 2.9 becomes 2. Any value below 1, including a NaN, for
    // which the comparison is false, gives 0.
    const auto count = [](double c) { return c >= 1 ? static_cast<std::size_t>(c) : std::size_t{0}; };
    return {count(counts[0]), count(counts[1]), count(counts[2])};
}

bool fail(const std::string& message)
{
    std::cout << "ERROR: " << message << std::endl;
    return false;
}

} // namespace

FieldGrid FieldResultReader::emptyGrid(const std::array<double, 3>& counts)
{
    const GridIndex n = indexFor(counts);
    return FieldGrid(n.nx, std::vector<std::vector<FieldSample>>(n.ny, std::vector<FieldSample>(n.nz, FieldSample{})));
}

bool FieldResultReader::parseFieldStrengths(const std::string& listingPath, const std::array<double, 3>& counts,
                                            FieldGrid& fieldGrid, std::vector<FieldGrid>& parsedFieldGrids)
{
    const Clock::time_point start = Clock::now();
    std::ifstream in(listingPath);
    if (!in)
        return fail("could not open the listing '" + listingPath + "'");

    std::string line;
    bool heading = false;
    // Lines before the exact heading "Total Fields" are skipped.
    while (!heading && readLine(in, line))
        heading = line == "Total Fields";
    // The line after the heading is the column header. It is consumed unread.
    if (!heading || !readLine(in, line))
        return fail("the listing '" + listingPath + "' holds no \"Total Fields\" table");

    const GridIndex n = indexFor(counts);
    FieldGrid grid = emptyGrid(counts);
    std::size_t count = 0;
    for (;;)
    {
        if (!readLine(in, line))
            return fail("the listing '" + listingPath + "' ends before \"End of Run.\"");
        if (line == "End of Run.")
            break;
        // Checked before the line is parsed, so a listing longer than nx*ny*nz fails instead of
        // writing past the grid.
        if (count >= n.size())
            return fail("the listing '" + listingPath + "' holds more points than the grid's " + std::to_string(n.size()));
        std::istringstream numbers(line);
        double position[3];
        FieldSample magnitudes{};
        // The three positions are read and discarded, so a point's place comes only from its
        // order. Text after the seventh number is ignored.
        if (!(numbers >> position[0] >> position[1] >> position[2] >> magnitudes[0] >> magnitudes[1] >> magnitudes[2] >>
              magnitudes[3]))
            return fail("the listing '" + listingPath + "' point " + std::to_string(count + 1) +
                        " does not hold seven numbers");
        n.at(grid, count++) = magnitudes;
    }
    // Reached only after "End of Run.". A listing with fewer points than the grid fails here.
    if (count != n.size())
        return fail("the listing '" + listingPath + "' holds " + std::to_string(count) + " points, the grid " +
                    std::to_string(n.size()));

    fieldGrid = std::move(grid);
    parsedFieldGrids.push_back(fieldGrid);
    // Prints the first value of the first point, or 0 when any count truncated to zero.
    std::cout << "Parse check: " << (n.size() > 0 ? fieldGrid[0][0][0][0] : 0.0) << std::endl;
    std::cout << "Time to parse field strenghts " << millisecondsSince(start) << std::endl;
    return true;
}

bool FieldResultReader::parseCDI(const std::string& gridFilePath, const std::string& tablePath,
                                 const std::array<double, 3>& counts, FieldGrid& fieldGrid,
                                 std::vector<FieldGrid>& parsedFieldGrids)
{
    const Clock::time_point start = Clock::now();
    std::ifstream gridFile(gridFilePath);
    std::ifstream table(tablePath);
    if (!gridFile)
        return fail("could not open the grid file '" + gridFilePath + "'");
    if (!table)
        return fail("could not open the trace table '" + tablePath + "'");

    std::string line;
    // The table's first ten lines are a heading, skipped without being checked.
    for (int i = 0; i < 10; ++i)
        if (!readLine(table, line))
            return fail("the trace table '" + tablePath + "' ends in its heading");
    long long pointCount = -1;
    // The grid file's first line must begin with a non-negative integer; for example, "\t4 00"
    // gives 4.
    if (!readLine(gridFile, line) || !(std::istringstream(line) >> pointCount) || pointCount < 0)
        return fail("the grid file '" + gridFilePath + "' has no point count");

    const GridIndex n = indexFor(counts);
    // Fewer points than the grid holds are accepted, and the rest stay zero, unlike in the
    // listing.
    if (static_cast<unsigned long long>(pointCount) > n.size())
        return fail("the grid file '" + gridFilePath + "' holds more points than the grid's " + std::to_string(n.size()));
    FieldGrid grid = emptyGrid(counts);
    for (long long k = 0; k < pointCount; ++k)
    {
        std::string tableLine;
        double first = 0, second = 0;
        // One grid-file line is consumed per point, and its contents are ignored. The table line
        // must begin with two numbers, and the second is the CDI.
        if (!readLine(gridFile, line) || !readLine(table, tableLine) || !(std::istringstream(tableLine) >> first >> second))
            return fail("the trace table '" + tablePath + "' ends before point " + std::to_string(k + 1));
        // Only field 0 is set; the other three stay zero.
        n.at(grid, static_cast<std::size_t>(k))[0] = std::abs(second);
    }

    fieldGrid = std::move(grid);
    parsedFieldGrids.push_back(fieldGrid);
    std::cout << "Time to parse CDI" << millisecondsSince(start) << std::endl;
    return true;
}

} // namespace Kelm
