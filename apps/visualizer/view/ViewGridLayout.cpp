/*
 * Derives ground-grid sizes from a unit choice and builds the line segments of a rectangular
 * extraction grid; both functions are static and share no state.
 */
#include "view/ViewGridLayout.h"

namespace Kelm
{

namespace
{
constexpr float footInMetres = 0.3048f;
} // namespace

ViewGridLayout ViewGridLayout::forUnit(unsigned unit)
{
    ViewGridLayout layout;
    // Unit 0 gives a spacing of 304.8 and an extent of 30480, and any other unit gives 1000 and
    // 100000, so the corner lands at (-50000, -50000, 0).
    layout.spacing = unit == 0 ? footInMetres * 1000 : 1000.0f;
    layout.extent = layout.spacing * 100;
    layout.corner = Vector(-layout.extent / 2, -layout.extent / 2, 0);
    return layout;
}

// For x from 0 to 10, y from 0 to 4, cuts 2 and samples 1, this gives two rows of two 5-long
// pieces, then three columns of one 4-long piece, which is 14 points. Values are narrowed to float
// only per point.
std::vector<Vector> ViewGridLayout::extractionSegments(double minX, double minY, double maxX, double maxY, int cuts,
                                                       int samples)
{
    std::vector<Vector> points;
    const auto point = [](double x, double y) { return Vector(static_cast<float>(x), static_cast<float>(y), 0); };
    if (cuts > 0)
    {
        const double dx = (maxX - minX) / cuts;
        // With samples 0 the step is 0, so this pass draws one row at minY. The second pass
        // likewise draws one column at minX when cuts is 0.
        const double dy = samples > 0 ? (maxY - minY) / samples : 0;
        for (int i = 0; i <= samples; ++i)
            for (int j = 0; j < cuts; ++j)
            {
                points.push_back(point(minX + j * dx, minY + i * dy));
                points.push_back(point(minX + (j + 1) * dx, minY + i * dy));
            }
    }
    if (samples > 0)
    {
        const double dx = cuts > 0 ? (maxX - minX) / cuts : 0;
        const double dy = (maxY - minY) / samples;
        for (int j = 0; j <= cuts; ++j)
            for (int k = 0; k < samples; ++k)
            {
                points.push_back(point(minX + j * dx, minY + k * dy));
                points.push_back(point(minX + j * dx, minY + (k + 1) * dy));
            }
    }
    return points;
}

} // namespace Kelm
