/*
 * Checks the uniform value table: a repeated value at a location is no change, while another
 * location, size or bit pattern is, and forgotten or untracked entries always report one.
 */
#include "gl/GLSLProgramUniformValues.h"

#include <gtest/gtest.h>

#include <array>

namespace Kelm
{
namespace
{

TEST(GLSLProgramUniformValues, ARecordedValueIsNoChangeAndAnythingElseIs)
{
    GLSLProgramUniformValues values;
    const std::array<float, 4> colour{0.25f, 0.5f, 0.75f, 1.0f};
    const std::array<float, 4> other{0.25f, 0.5f, 0.75f, 0.5f};
    // The first value at a location is always a change, as nothing is recorded yet.
    EXPECT_TRUE(values.changes(3, colour.data(), sizeof colour));
    EXPECT_FALSE(values.changes(3, colour.data(), sizeof colour));
    // Another location, another size at the same place, or other bits are changes.
    EXPECT_TRUE(values.changes(4, colour.data(), sizeof colour));
    // Four bytes against the recorded sixteen differ in size, and this now records the one float.
    EXPECT_TRUE(values.changes(3, colour.data(), sizeof(float)));
    EXPECT_TRUE(values.changes(3, other.data(), sizeof other));
    EXPECT_FALSE(values.changes(3, other.data(), sizeof other));
    // 0 and -0 hold different bits and are set again.
    const float zero = 0.0f;
    const float negativeZero = -0.0f;
    EXPECT_TRUE(values.changes(5, &zero, sizeof zero));
    EXPECT_TRUE(values.changes(5, &negativeZero, sizeof negativeZero));
    values.forget(5);
    // After forget the entry's size is 0, so even the value just recorded counts as new.
    EXPECT_TRUE(values.changes(5, &negativeZero, sizeof negativeZero));
}

TEST(GLSLProgramUniformValues, LocationsItDoesNotKeepAlwaysChange)
{
    GLSLProgramUniformValues values;
    // Seventeen floats are 68 bytes, one float more than the 64-byte largest value.
    const std::array<float, 17> tooLong{};
    const float one = 1.0f;
    // The second round shows that none of these was recorded.
    for (int round = 0; round < 2; ++round)
    {
        EXPECT_TRUE(values.changes(-1, &one, sizeof one));
        EXPECT_TRUE(values.changes(256, &one, sizeof one));
        EXPECT_TRUE(values.changes(7, tooLong.data(), sizeof tooLong));
        EXPECT_TRUE(values.changes(8, &one, 0));
    }
    // 255 is the last location kept, so its second identical set is no change.
    EXPECT_TRUE(values.changes(255, &one, sizeof one));
    EXPECT_FALSE(values.changes(255, &one, sizeof one));
}

} // namespace
} // namespace Kelm
