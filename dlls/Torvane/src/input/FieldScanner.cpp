/*
 * Reads up to ten numbers from one line with std::from_chars, one field per kind letter. Blanks
 * and a lone plus sign are skipped before each field. The first field that fails ends the reading
 * and leaves the later values at zero.
 */
#include "input/FieldScanner.h"

#include <charconv>
#include <cmath>

namespace torvane {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Skips blanks and an explicit plus sign, which from_chars does not take.
const char* numberStart(const char* p, const char* end)
{
    while (p != end && isSpace(*p))
        ++p;
    // A plus followed by another sign is kept, so from_chars fails on it and "+-5" reads nothing.
    if (p != end && *p == '+' && p + 1 != end && *(p + 1) != '-' && *(p + 1) != '+')
        ++p;
    return p;
}

}  // namespace

ScannedFields scanFields(std::string_view line, std::string_view kinds)
{
    ScannedFields out;
    const char* p = line.data();
    const char* const end = line.data() + line.size();
    for (std::size_t i = 0; i < kinds.size() && i < ScannedFields::kMaxFields; ++i) {
        p = numberStart(p, end);
        // Any letter other than 'd' reads a double.
        if (kinds[i] == 'd') {
            int value = 0;
            const auto [next, ec] = std::from_chars(p, end, value);
            if (ec == std::errc::result_out_of_range)
                out.intOutOfRange = true;
            if (ec != std::errc())
                break;
            out.values[i] = value;
            // Fields need no blank between them: "1.5" read as "df" gives 1, then .5.
            p = next;
        } else {
            double value = 0.0;
            const auto [next, ec] = std::from_chars(p, end, value);
            if (ec != std::errc() || !std::isfinite(value))
                break;
            out.values[i] = value;
            p = next;
        }
        ++out.count;
    }
    return out;
}

}  // namespace torvane
