/*
 * Collects the numbers a message hands to the scene and keeps only the first refusal, since every
 * check does nothing once one is held. Checks chain on the same object, and taken() then either
 * passes or prints that single line.
 */
#include "messages/SceneNumbers.h"

#include "messages/CatalogText.h"

#include <cmath>
#include <fmt/format.h>

namespace Kelm
{

SceneNumbers::SceneNumbers(std::string_view name) : messageName(name) {}

SceneNumbers& SceneNumbers::number(std::string_view name, double value, double largestMagnitude)
{
    // Later numbers go unchecked, so the printed line names the first refused.
    if (refusal)
        return *this;
    if (!std::isfinite(value))
        refusal = fmt::format("{} {} is not a finite number", name, floatText(value));
    else if (std::fabs(value) > largestMagnitude)
        refusal = fmt::format("{} {} is larger than {} in magnitude", name, floatText(value), floatText(largestMagnitude));
    return *this;
}

SceneNumbers& SceneNumbers::point(std::string_view name, const Vector& p)
{
    static constexpr const char* axes[] = {"x", "y", "z"};
    // Only a non-finite axis reaches number(), which refuses it under its axis name.
    for (std::size_t axis = 0; axis < 3 && !refusal; ++axis)
        if (!std::isfinite(p[axis]))
            number(fmt::format("{} {}", name, axes[axis]), p[axis]);
    return *this;
}

SceneNumbers& SceneNumbers::points(std::string_view name, std::span<const float> xyz)
{
    static constexpr const char* axes[] = {"x", "y", "z"};
    for (std::size_t i = 0; i < xyz.size() && !refusal; ++i)
        if (!std::isfinite(xyz[i]))
            number(fmt::format("{} {} {}", name, i / 3, axes[i % 3]), xyz[i]);
    return *this;
}

bool SceneNumbers::taken() const
{
    if (!refusal)
        return true;
    printAtOnce(fmt::format("ERROR: {}: {}; the message is refused and the scene stays as it was\n", messageName,
                            *refusal));
    return false;
}

} // namespace Kelm
