/*
 * Checks the colour types' defaults, both conversions, subtraction that stores a full channel past
 * zero, channel indexing, and the abort on a fifth channel index.
 */
#include "core/StdoutToStderr.h"
#include "gl/kelmColor4f.h"
#include "gl/kelmColor4ub.h"

#include <gtest/gtest.h>

namespace Kelm
{
namespace
{

using uchar = unsigned char;

TEST(Colour, DefaultsAreOpaqueWhite)
{
    EXPECT_EQ(kelmColor4f(), kelmColor4f(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(kelmColor4ub(), kelmColor4ub(uchar{255}, uchar{255}, uchar{255}, uchar{255}));
}

TEST(Colour, FloatsBecomeTheLowByteOfTheTruncatedProduct)
{
    struct Case
    {
        float channel;
        int byte;
    };
    // Each case pairs a float with the byte expected when that float fills all four channels;
    // values past 1 or below 0 show the wrap-around.
    const Case cases[] = {
        {1.0f, 255},   // 255
        {0.5f, 127},   // 127.5 truncated
        {0.25f, 63},   // 63.75 truncated
        {0.0f, 0},
        {1.5f, 126},   // 382.5 -> 382 = 256 + 126
        {2.0f, 254},   // 510 = 256 + 254
        {-0.5f, 129},  // -127.5 -> -127, whose low byte is 256 - 127
    };
    for (const auto& c : cases)
    {
        const kelmColor4ub bytes(c.channel, c.channel, c.channel, c.channel);
        EXPECT_EQ(bytes.r, c.byte) << c.channel;
        // Checking r and a covers the first and last channel set by the same constructor.
        EXPECT_EQ(bytes.a, c.byte) << c.channel;
    }
    // The float-colour constructor must agree channel by channel with the four-float one.
    EXPECT_EQ(kelmColor4ub(kelmColor4f(1.0f, 0.5f, 0.25f, 0.0f)), kelmColor4ub(uchar{255}, uchar{127}, uchar{63}, uchar{0}));
}

TEST(Colour, BytesBecomeFloatsDividedBy255)
{
    const kelmColor4f fromBytes(kelmColor4ub(uchar{255}, uchar{51}, uchar{0}, uchar{102}));
    EXPECT_FLOAT_EQ(fromBytes.r, 1.0f);
    // 51 / 255 is 0.2 and 102 / 255 is 0.4, within float tolerance.
    EXPECT_FLOAT_EQ(fromBytes.g, 0.2f);
    EXPECT_FLOAT_EQ(fromBytes.b, 0.0f);
    EXPECT_FLOAT_EQ(fromBytes.a, 0.4f);
}

TEST(Colour, SubtractingPastZeroGivesAFullChannel)
{
    kelmColor4ub colour(uchar{10}, uchar{10}, uchar{10}, uchar{10});
    // Both the returned value and the stored value are checked, since operator-= returns by value.
    EXPECT_EQ(colour -= kelmColor4ub(uchar{20}, uchar{5}, uchar{10}, uchar{0}),
              kelmColor4ub(uchar{255}, uchar{5}, uchar{0}, uchar{10}));
    EXPECT_EQ(colour, kelmColor4ub(uchar{255}, uchar{5}, uchar{0}, uchar{10}));

    // From default white, 255 - 60 gives 195 and alpha 255 - 255 gives 0; the next subtraction
    // takes alpha to 0 - 255, below zero, which stores 255.
    kelmColor4ub face;
    face -= kelmColor4ub(uchar{60}, uchar{60}, uchar{60}, uchar{255});
    EXPECT_EQ(face, kelmColor4ub(uchar{195}, uchar{195}, uchar{195}, uchar{0}));
    face -= kelmColor4ub(uchar{20}, uchar{100}, uchar{30}, uchar{255});
    EXPECT_EQ(face, kelmColor4ub(uchar{175}, uchar{95}, uchar{165}, uchar{255}));
}

TEST(Colour, ChannelIndexSelectsRedGreenBlueAlpha)
{
    kelmColor4f colour(0.1f, 0.2f, 0.3f, 0.4f);
    colour[2] = 0.9f;
    const kelmColor4f& constant = colour;
    EXPECT_EQ(constant[0], 0.1f);
    EXPECT_EQ(constant[1], 0.2f);
    EXPECT_EQ(constant[2], 0.9f);
    EXPECT_EQ(constant[3], 0.4f);
}

TEST(ColourDeathTest, ChannelIndexFourAbortsAfterItsMessage)
{
    const auto readFifth = [] {
        // The death check matches stderr, so stdout, where the message is printed, is redirected
        // first.
        testing::sendStdoutToStderr();
        const kelmColor4f colour;
        (void)colour[4];
    };
    // The pattern requires the call location to name kelmColor4f.cpp and a line number before the
    // fixed message.
    EXPECT_DEATH(readFifth(), "ERROR: [^\n]*kelmColor4f\\.cpp:[0-9]+kelmColor4f::operator\\[\\] - index out of bounds "
                              "\\(not 0,1,2,3\\)\\.\\.\\. Fix this call\\.\\.\\. Now going to std::abort\\(\\)\\.");
}

} // namespace
} // namespace Kelm
