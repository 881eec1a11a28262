#include "scene/WORunway.h"

namespace Kelm
{

namespace
{
// Labels stand this high above the runway's origin: a quarter metre on a new runway, two after a
// renumbering.
constexpr float newLabelHeight = 0.25f;
constexpr float renumberedLabelHeight = 2.0f;
} // namespace

WORunway* WORunway::New(const VectorT<float>& dimensions)
{
    auto* runway = new WORunway();
    runway->onCreate(dimensions);
    return runway;
}

// The road model, its markings and the number strings need the engine's model-GL shapes and text;
// until then the runway carries a plain model and its numbers only in its label.
void WORunway::onCreate(const VectorT<float>&)
{
    WO::onCreate();
    setNumbers("09", "27");
}

void WORunway::setRunwayHeading(float headingDeg)
{
    const auto [a, b] = endNumbers(headingDeg);
    setNumbers(a, b);
}

void WORunway::setNumbers(const std::string& plusXEnd, const std::string& minusXEnd)
{
    setLabel("Runway " + plusXEnd + " / " + minusXEnd);
}

std::pair<std::string, std::string> WORunway::endNumbers(float headingDeg)
{
    const int a = static_cast<int>(headingDeg / 10);
    const int b = (a + 18) % 36;
    return {std::to_string(a), std::to_string(b)};
}

std::pair<Vector, Vector> WORunway::thresholdMarkingCentres(float length, float width)
{
    return {{length * 0.5f - width * 0.5f, 0, 0.25f}, {width * 0.5f - length * 0.5f, 0, 0.25f}};
}

std::pair<Vector, Vector> WORunway::newLabelPositions(float length, float width)
{
    return {{length * 0.5f - 2 * width, 0, newLabelHeight}, {2 * width - length * 0.5f, 0, newLabelHeight}};
}

std::pair<Vector, Vector> WORunway::headingLabelPositions(const Vector& meshLengths)
{
    return {{meshLengths.x * 0.5f - 2 * meshLengths.y, 0, renumberedLabelHeight},
            {2 * meshLengths.y - meshLengths.x * 0.5f, 0, renumberedLabelHeight}};
}

} // namespace Kelm
