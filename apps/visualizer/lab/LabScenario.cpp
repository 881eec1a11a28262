/*
 * Describes the lab's sample grids and writes them to disk. fromTable returns a fixed row for each
 * scenario index from 0 to 9, and forSave builds the editor's save scenario from a course array
 * position. Both fill the struct through row, in field order. writeGridFile walks the three axes
 * with forEachValue. It prints the point count header and then one point per line, with the
 * scenario's velocity text appended.
 */
#include "lab/LabScenario.h"

#include <cmath>
#include <fstream>

namespace Kelm
{

namespace
{

// -10500 to -7500 in 100 ft steps gives 31 values. The y and height axes below also have 31 values
// each.
constexpr SampleAxis kLocalizerX{-10500, -7500, 100};
constexpr SampleAxis kLocalizerY{-1500, 1500, 100};
constexpr SampleAxis kHeight{1, 3001, 100};
// Glideslope x runs from -900 to 2100 and y from -1100 to 1900, 31 values each.
constexpr SampleAxis kGlideslopeX{-900, 2100, 100};
constexpr SampleAxis kGlideslopeY{-1100, 1900, 100};
// Written directly after z, hence the leading space. kApproaching gives every point an x velocity
// of -200.
const std::string kStill = " 0 0 0";
const std::string kApproaching = " -200 0 0";

LabScenario row(int index, std::string label, std::string gridFile, SampleAxis x, SampleAxis y, SampleAxis z,
                std::array<double, 3> counts, long long header, const std::string& velocity, bool prints,
                std::string resultPath, std::string deckName)
{
    return {index, std::move(label), std::move(gridFile), x, y, z, counts, header, velocity, prints,
            std::move(resultPath), std::move(deckName)};
}

} // namespace

std::optional<LabScenario> LabScenario::fromTable(int index)
{
    switch (index)
    {
    case 0:
        // Scenario 0 has no grid file, zero axes and header 0, but it keeps counts of 31.
        return row(0, "Scenario 0", "", {}, {}, {}, {31, 31, 31}, 0, "", false, "./scratch/normal.out", "scenario0");
    case 1:
        return row(1, "Ideal Localizer", "idealLocalizer.flt", kLocalizerX, kLocalizerY, kHeight, {31, 31, 31}, 29791,
                   kStill, false, "./scratch/idealLocalizer.out", "idealLocalizer");
    case 2:
        return row(2, "Phase Fault", "scenario2.flt", {-10500, -4500, 100}, kLocalizerY, kHeight, {61, 31, 31}, 58621,
                   kStill, true, "./scratch/scenario2.out", "scenario2");
    case 3:
        // The x count is (0 - -12424.383...)/100 + 1 = 125.24..., but the loop makes 125 whole
        // columns, and the header 117875 is 125 * 41 * 23.
        return row(3, "Scenario 3", "idealglideslope.flt", {-12424.383202099736, 0, 100}, {-2000, 2000, 100},
                   {3.1, 2203.1, 100}, {125.24383202099736, 41, 23}, 117875, kApproaching, true, "latviaCrane-30.PTS",
                   "latviaCrane-30");
    case 4:
        return row(4, "Scenario 4", "scenario4.flt", kLocalizerX, kLocalizerY, kHeight, {31, 31, 31}, 29791, kStill, true,
                   "./scratch/scenario4.out", "scenario4");
    case 5:
        // The header is 125 * 21 * 13 = 34125, again with the whole x count.
        return row(5, "Scenario 5", "idealglideslope.flt", {-12434.383202099736, 0, 100}, {-1000, 1000, 100},
                   {3.1, 1203.1, 100}, {125.34383202099735, 21, 13}, 34125, kApproaching, true, "latvia2.PTS",
                   "latviaClean");
    case 6:
        return row(6, "Single Scattered Field", "scenario6.flt", kLocalizerX, kLocalizerY, kHeight, {31, 31, 31}, 29791,
                   kStill, true, "./scratch/scattered.out", "scattered");
    case 7:
        return row(7, "Ideal Glideslope", "idealGlideslope.flt", kGlideslopeX, kGlideslopeY, kHeight, {31, 31, 31},
                   29791, kStill, true, "./scratch/idealGlideslope.out", "idealGlideslope");
    case 8:
        return row(8, "Glideslope With 777", "glideslopewith777.flt", kGlideslopeX, kGlideslopeY, kHeight,
                   {31, 31, 31}, 29791, kStill, true, "./scratch/glideslopewith777.out", "glideslopewith777");
    case 9:
        // -10500 to 3000 gives 136 columns, and 136 * 31 * 31 = 130696.
        return row(9, "Ideal Localizer With Hangar", "idealLocalizerWithHangar.flt", {-10500, 3000, 100}, kLocalizerY,
                   kHeight, {136, 31, 31}, 130696, kStill, false, "idealLocalizerWithHangar.PTS",
                   "idealLocalizerWithHangar");
    default:
        return std::nullopt;
    }
}

namespace
{

// The values of an axis from its first, a step at a time, while not past its last. Where a step no
// longer moves the value (an axis that far from the origin, or at infinity) the axis has that one
// value: adding the step again would never pass the last.
template <typename Visit> void forEachValue(const SampleAxis& axis, Visit&& visit)
{
    for (double value = axis.first; value <= axis.last;)
    {
        visit(value);
        const double next = value + axis.step;
        // This ends the axis when the step is zero, negative or NaN, when it is lost in rounding,
        // or when the value is infinite, because next is then not greater than value.
        if (!(next > value))
            return;
        value = next;
    }
}

} // namespace

LabScenario LabScenario::forSave(float courseArrayXMetres)
{
    const float feetPerMetre = 3.28084f;
    // The product is taken in float before widening, so 50 m gives 50 * 3.28084 + 50 = 214.042 ft.
    // A large enough input overflows to infinity.
    const auto x0 = static_cast<double>(courseArrayXMetres * feetPerMetre + 50.0f);
    const SampleAxis x{x0, x0 + 3000, 100};
    // A course array past the float's range in feet starts the grid at infinity: one column there.
    const double span = (x.last - x.first) / 100 + 1;
    const double xCount = std::isfinite(span) ? span : 1;
    // The header truncates the count product, for example 31 * 31 * 31 = 29791.
    return row(-1, "", "scenarioG.flt", x, kLocalizerY, kHeight, {xCount, 31, 31},
               static_cast<long long>(xCount * 31 * 31), kStill, true, "./scratch/temp.out", "temp");
}

bool LabScenario::writeGridFile(const std::string& path) const
{
    std::ofstream out(path);
    if (!out)
        return false;
    out << '\t' << header << " 00" << std::endl;
    forEachValue(z, [&](double zi) {
        forEachValue(y, [&](double yi) {
            // z is the outermost loop and x the innermost, so x changes on every line.
            forEachValue(x, [&](double xi) { out << xi << ' ' << yi << ' ' << zi << velocity << std::endl; });
        });
    });
    out.close();
    // The check follows close, so a failed final flush counts as failure.
    return !out.fail();
}

} // namespace Kelm
