#include "post/PostParameters.h"

#include <array>

namespace fenwave::post {

double PostParameters::distanceFactor() const
{
    // feet, metres, nautical miles, degrees (the angles are radians)
    static constexpr std::array<double, 4> kFactors{1.0, 0.3048, 0.00016457884684539383, 57.29577951307855};
    return kFactors.at(static_cast<std::size_t>(distanceUnitsCode));
}

} // namespace fenwave::post
