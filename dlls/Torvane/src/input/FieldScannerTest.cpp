/*
 * Table-driven tests of scanFields: each case gives a line, its kind letters, and the expected
 * count, leading values and out-of-range flag, and runs as its own test named after the case.
 */
#include "input/FieldScanner.h"

#include <gtest/gtest.h>

#include <vector>

namespace torvane {
namespace {

struct ScanCase {
    const char* name;
    const char* line;
    const char* kinds;
    int count;
    std::vector<double> values;  // the first values, zero where unread
    bool intOutOfRange;
};

// Lets googletest print a failing case by its name instead of its bytes.
void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

class FieldScannerCases : public ::testing::TestWithParam<ScanCase> {};

TEST_P(FieldScannerCases, ReadsLikeTheRecordFormats)
{
    const ScanCase& c = GetParam();
    const ScannedFields f = scanFields(c.line, c.kinds);
    EXPECT_EQ(f.count, c.count);
    EXPECT_EQ(f.intOutOfRange, c.intOutOfRange);
    // Only the values listed in the case are checked; later slots of the ten are not.
    for (std::size_t i = 0; i < c.values.size(); ++i)
        EXPECT_EQ(f.values[i], c.values[i]) << "field " << i;
}

// The name generator uses each case name as the test name, so names must stay unique and made only
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Lines, FieldScannerCases,
    ::testing::Values(
        ScanCase{"AllFieldsWithTrailingText", "113.5 2 -4e1  tail", "fdf", 3, {113.5, 2.0, -40.0}, false},
        ScanCase{"TabsAndCarriageReturnAreBlanks", "\t7\t+2.5\r", "df", 2, {7.0, 2.5}, false},
        ScanCase{"ShortLineLeavesZeros", "1 2", "ddd", 2, {1.0, 2.0, 0.0}, false},
        ScanCase{"IntStopsAtFullStopAndDoubleTakesTheRest", "1.5", "df", 2, {1.0, 0.5}, false},
        ScanCase{"TextStopsTheReading", "3 abc 4", "ddd", 1, {3.0, 0.0, 0.0}, false},
        ScanCase{"EmptyLine", "", "d", 0, {0.0}, false},
        ScanCase{"NotANumberIsRefused", "1 nan 3", "fff", 1, {1.0, 0.0}, false},
        ScanCase{"InfinityIsRefused", "inf", "f", 0, {0.0}, false},
        ScanCase{"OverflowingDoubleIsRefused", "1e400", "f", 0, {0.0}, false},
        ScanCase{"IntBeyondAnIntIsFlagged", "2 99999999999", "dd", 1, {2.0, 0.0}, true},
        ScanCase{"DoubleSignIsRefused", "+-5", "d", 0, {0.0}, false}),
    [](const ::testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torvane
