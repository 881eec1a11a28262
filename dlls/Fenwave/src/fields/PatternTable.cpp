/*
 * Builds and completes radiation pattern tables held as parallel angle and value vectors.
 * builtInPattern gives a half-circle table from 0 to 180 degrees, and completePatternTable turns
 * an ascending table into one that spans -180 to 180.
 */
#include "fields/PatternTable.h"

#include <cstddef>

namespace fenwave {

void completePatternTable(PatternTable& table)
{
    std::vector<double>& a = table.angles;
    std::vector<double>& v = table.values;
    if (a.empty())
        return;
    // A closing 180 entry copies the -180 value when the table already starts there, so both ends
    // agree; otherwise it is 0.
    if (a.back() < 180.0) {
        const double value = a.front() == -180.0 ? v.front() : 0.0;
        a.push_back(180.0);
        v.push_back(value);
    }
    const std::size_t n = a.size();
    if (a.front() >= 0.0) {
        // A leading 0 is not mirrored twice: for angles {0, 90, 180}, n is 3, m is 2 and the
        // result is {-180, -90, 0, 90, 180}, with the values mirrored the same way; a table
        // starting at 10 mirrors all n entries.
        const std::size_t m = a.front() == 0.0 ? n - 1 : n;
        std::vector<double> angles(n + m);
        std::vector<double> values(n + m);
        for (std::size_t k = 0; k < m; ++k) {
            angles[k] = -a[n - 1 - k];
            values[k] = v[n - 1 - k];
        }
        for (std::size_t j = 0; j < n; ++j) {
            angles[m + j] = a[j];
            values[m + j] = v[j];
        }
        a = std::move(angles);
        v = std::move(values);
    } else if (a.front() > -180.0) {
        // A table starting between -180 and 0 gains a -180 entry that takes the 180 value.
        a.insert(a.begin(), -180.0);
        v.insert(v.begin(), v.back());
    }
}

PatternTable builtInPattern(char code)
{
    // Constants of single precision, widened as they are loaded.
    static const float fAngles[] = {0, 2.5, 5, 7.5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 180};
    static const float fValues[] = {1,     0.991f, 0.962f, 0.925f, 0.848f, 0.562f, 0.316f, 0.178f, 0.178f,
                                    0.211f, 0.211f, 0.18f, 0.138f, 0.088f, 0.051f, 0,      0};
    static const float mAngles[] = {0,  1,  2,  3,  4,  5,  6,  7,    8,    9,  10, 11, 12, 13, 14, 16,
                                    17, 18, 19, 21, 23, 25, 27.5, 30.5, 32.5, 34, 35, 38, 41, 49, 50, 180};
    static const float mValues[] = {1,      0.979f, 0.92f,  0.83f,  0.724f, 0.599f, 0.465f, 0.354f,
                                    0.259f, 0.175f, 0.115f, 0.069f, 0.057f, 0.023f, 0.026f, 0.026f,
                                    0.019f, 0.036f, 0.023f, 0.03f,  0.021f, 0.003f, 0.009f, 0.005f,
                                    0.003f, 0.007f, 0,      0.003f, 0.003f, 0.002f, 0,      0};
    static_assert(sizeof fAngles == sizeof fValues && sizeof fAngles / sizeof(float) == 17);
    static_assert(sizeof mAngles == sizeof mValues && sizeof mAngles / sizeof(float) == 32);

    PatternTable table;
    // Any code other than 'F' selects the M table.
    const bool isF = code == 'F';
    const float* angles = isF ? fAngles : mAngles;
    const float* values = isF ? fValues : mValues;
    const std::size_t count = isF ? 17 : 32;
    for (std::size_t i = 0; i < count; ++i) {
        table.angles.push_back(angles[i]);
        table.values.push_back(values[i]);
    }
    return table;
}

} // namespace fenwave
