#pragma once

#include "math/VectorT.h"

#include <concepts>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Kelm
{

// The numbers a setter message hands to the scene. A size, position or angle that is not finite would
// put NaN into poses, bounds and the camera that flies to them, so the message is refused whole and
// the scene keeps what it had. The first number refused is named in one line:
// "ERROR: <message>: <name> <value> is not a finite number; the message is refused and the scene stays
// as it was".
class SceneNumbers
{
public:
    explicit SceneNumbers(std::string_view messageName);

    SceneNumbers& number(std::string_view name, double value,
                         double largestMagnitude = std::numeric_limits<double>::infinity());
    SceneNumbers& point(std::string_view name, const Vector& p);
    // Three floats a point, named by point and axis: "<name> 2 y".
    SceneNumbers& points(std::string_view name, std::span<const float> xyz);

    // True when the scene takes every number; otherwise false after the line of the first refused.
    bool taken() const;

private:
    std::string messageName;
    std::optional<std::string> refusal;
};

// A class whose handler changes the scene names the numbers it hands over in a static
// sceneNumbers(self); the catalog's common path checks them before the handler runs.
template <typename T>
concept HasSceneNumbers = requires(const T& msg)
{
    { T::sceneNumbers(msg) } -> std::same_as<SceneNumbers>;
};

template <typename T>
bool sceneTakesNumbersOf(const T& msg)
{
    if constexpr (HasSceneNumbers<T>)
        return T::sceneNumbers(msg).taken();
    else
        return true;
}

} // namespace Kelm
