#pragma once

#include <array>
#include <optional>
#include <string>

namespace Kelm
{

// One axis of the lab sample grid in feet: first, last and step.
struct SampleAxis
{
    double first = 0;
    double last = 0;
    double step = 0;
};

// A lab scenario: the sample grid it lays out, the grid file it writes (none for scenario 0),
// and the run it names.
struct LabScenario
{
    int index = 0;
    std::string label;
    std::string gridFile;
    SampleAxis x, y, z;
    std::array<double, 3> counts{};
    long long header = 0;
    std::string velocity; // the three velocity components written after each point
    bool printsCreated = false;
    std::string resultPath;
    std::string deckName;

    // Scenarios 0 to 9 of the lab window; none for any other index.
    static std::optional<LabScenario> fromTable(int index);
    // The editor's save scenario: the grid starts 50 ft ahead of the course array.
    static LabScenario forSave(float courseArrayXMetres);

    // Writes the grid file: a header line, then one line per point with z outermost and x
    // fastest. False when the file cannot be written whole.
    bool writeGridFile(const std::string& path) const;
};

} // namespace Kelm
