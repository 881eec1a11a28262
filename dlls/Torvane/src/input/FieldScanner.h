#pragma once

#include <array>
#include <string_view>

namespace torvane {

// The numbers of one record line, read in order as blank-separated fields.
// Reading stops at the first field that is not a number of its kind.
struct ScannedFields {
    static constexpr std::size_t kMaxFields = 10;
    std::array<double, kMaxFields> values{};  // zero where nothing was read
    int count = 0;                            // fields read before the first failure
    bool intOutOfRange = false;               // reading stopped at an integer beyond an int
};

// kinds holds one letter per field: 'd' an int, 'f' a double. A double that
// is not finite (or overflows) stops the reading like any other bad field,
// so that no such value reaches the model or the listing.
ScannedFields scanFields(std::string_view line, std::string_view kinds);

}  // namespace torvane
