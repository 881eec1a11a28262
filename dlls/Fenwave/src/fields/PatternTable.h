#pragma once
// Radiation pattern tables: completion to the full circle and the built-in
// F and M tables.
#include <vector>

namespace fenwave {

struct PatternTable {
    std::vector<double> angles;   // degrees, ascending
    std::vector<double> values;
};

// Extends a table to run from -180 to 180 degrees: appends 180, mirrors a
// table that starts at 0 or above, else puts -180 first.
void completePatternTable(PatternTable& table);

// The built-in table for code 'F' or 'M', not yet completed.
PatternTable builtInPattern(char code);

} // namespace fenwave
