#include "post/CdiFilter.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace fenwave::post {

int cdi_filter(double sampleTime, double timeConstant, std::vector<double>& values, Listing& log)
{
    const double denominator = sampleTime + 2.0 * timeConstant;
    // Both times zero: the limit of a vanishing time constant passes the
    // trace unchanged.
    if (values.empty() || denominator == 0.0)
        return 0;
    // A flight at speed 0 has an endless time constant: the limit holds the
    // first value.
    if (std::isinf(timeConstant)) {
        std::fill(values.begin(), values.end(), values.front());
        return 0;
    }
    std::vector<double> input;
    try {
        input = values;
    } catch (const std::bad_alloc&) {
        log.print("ERROR! allocating array space to filter in cdi_filter().\n");
        return 1;
    }
    for (std::size_t i = 1; i < values.size(); ++i) {
        values[i] = (sampleTime * (input[i] + input[i - 1]) - (sampleTime - 2.0 * timeConstant) * values[i - 1]) /
                    denominator;
    }
    return 0;
}

} // namespace fenwave::post
