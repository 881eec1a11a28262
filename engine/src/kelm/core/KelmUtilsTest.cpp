/*
 * Tests the KelmUtils helpers for splitting text, parsing numbers and booleans, reading and
 * writing files, formatting source locations, bilinear interpolation, resizing SDL surfaces and
 * converting HSV to RGB. Most tests keep their cases in a table and loop over it, with
 * SCOPED_TRACE naming the input so that a failure shows which case broke. The file tests share a
 * fixture that builds every path inside its own scratch directory. The surface tests build 32-bit
 * RGBA surfaces owned by a unique_ptr that frees them with SDL_FreeSurface, and they read pixels
 * back byte by byte.
 */
#include "core/KelmUtils.h"

#include "core/ScratchDirectory.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <regex>

namespace fs = std::filesystem;
using Kelm::Vector;

namespace
{

// Each file test gets a scratch directory named "kelm_utils", and path maps a bare file name into
// that directory.
class KelmUtilsFiles : public testing::Test
{
protected:
    std::string path(const std::string& name) const { return scratch.path(name); }

    Kelm::testing::ScratchDirectory scratch{"kelm_utils"};
};

// Uses EXPECT_TRUE rather than ASSERT_TRUE, so a failed read is recorded but the caller still gets
// a string: whatever text holds, which starts out empty.
std::string readBack(const std::string& path)
{
    std::string text;
    EXPECT_TRUE(Kelm::readFileToString(path, text));
    return text;
}

} // namespace

namespace
{

// One split case: the input text, the separator argument and the pieces that should come back.
struct SplitCase
{
    const char* text;
    const char* at;
    std::vector<std::string> expected;
};

// Takes any callable of (text, separators), so split and splitByRegex can share one checking loop.
template <typename Split> void expectPieces(Split split, std::initializer_list<SplitCase> cases)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string("'") + c.text + "' at '" + c.at + "'");
        EXPECT_EQ(split(c.text, c.at), c.expected);
    }
}

} // namespace

TEST(KelmUtils, SplitKeepsOnlyNonEmptyPieces)
{
    // Each character of the separator argument splits on its own: "{=}" splits on '{', '=' and
    // '}'. Runs of separators and separators at either end give no empty pieces, and an empty
    // separator set returns the whole text as one piece.
    expectPieces([](const char* text, const char* at) { return Kelm::split(text, at); },
                 {
                     {"", ",", {}},
                     {",a,", ",", {"a"}},
                     {"a,,b,", ",", {"a", "b"}},
                     {"{a=b}", "{=}", {"a", "b"}},
                     {"{showfps=0=1}", "{=}", {"showfps", "0", "1"}},
                     {"{{}}", "{=}", {}},
                     {"a b\tc", " \t", {"a", "b", "c"}},
                     {"a,b", "", {"a,b"}},
                     {"abc", ";", {"abc"}},
                 });
}

TEST(KelmUtils, SplitByRegexKeepsInnerEmptyPiecesButNoEmptyTail)
{
    // Unlike split, a match at the start gives an empty first piece and two adjacent matches give
    // an empty middle piece. A match at the very end gives no empty last piece, and empty text
    // gives no pieces at all.
    expectPieces([](const char* text, const char* at) { return Kelm::splitByRegex(text, at); },
                 {
                     {"a1b22c", "[0-9]+", {"a", "b", "c"}},
                     {"1a", "[0-9]", {"", "a"}},
                     {"a11b", "1", {"a", "", "b"}},
                     {"a1", "[0-9]", {"a"}},
                     {"abc", "x", {"abc"}},
                     {"", "x", {}},
                     {"x=1, y=2", ",\\s*", {"x=1", "y=2"}},
                 });
    // A malformed pattern throws std::regex_error out of splitByRegex; it does not return an empty
    // result.
    EXPECT_THROW(Kelm::splitByRegex("abc", "("), std::regex_error);
}

// The cases show the rule. When the text starts with an integer, that integer decides: zero is
// false, anything else is true ("0abc" is false, "12abc" is true). Otherwise the text is false
// only if, after leading blanks, it begins with "false" in any letter case, so "falsehood" is
// false while "fals" and "falsch" are true. Empty text is false.
TEST(KelmUtils, ParseBoolReadsAnIntegerPrefixThenTheWordFalse)
{
    struct Case
    {
        const char* text;
        bool expected;
    };
    const Case cases[] = {
        {"", false},
        {"0", false},
        {"-0", false},
        {"00", false},
        {"1", true},
        {"-3", true},
        {"12abc", true},
        {"0abc", false},
        {"false", false},
        {"FALSE", false},
        {"fAlSe", false},
        {"false ", false},
        {"falsehood", false},
        {"  FALSE", false},
        {"\tfalse", false},
        {"falsch", true},
        {"fals", true},
        {"true", true},
        {"yes", true},
        {"no", true},
        {"off", true},
        // Too large for 32 bits: the text test decides.
        {"99999999999", true},
        // The integer is read from the first character: a leading blank leaves it to the text test.
        {" 0", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        const auto result = Kelm::parseBool(c.text);
        // ASSERT_TRUE leaves the whole test before *result is read on an empty optional.
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, c.expected);
        // toBool has to agree with parseBool on every case.
        EXPECT_EQ(Kelm::toBool(c.text), c.expected);
    }
}

// parseInt accepts exactly the int32 range and reads a leading integer ("5px" gives 5, "007" gives
// 7). It refuses a plus sign, a leading blank, a lone minus and text that does not start with a
// digit or a minus.
TEST(KelmUtils, ParseIntegersAtTheirRangeLimits)
{
    struct Case
    {
        const char* text;
        std::optional<std::int32_t> expected;
    };
    const Case cases[] = {
        {"-2147483648", INT32_MIN},
        {"2147483647", INT32_MAX},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"5px", 5},
        {"-12", -12},
        {"007", 7},
        {"+5", std::nullopt},
        {" 5", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"px5", std::nullopt},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Kelm::parseInt(c.text), c.expected);
    }

    // The unsigned parser covers 0 through UINT32_MAX and refuses any minus sign.
    EXPECT_EQ(Kelm::parseUnsignedInt("4294967295"), UINT32_MAX);
    EXPECT_EQ(Kelm::parseUnsignedInt("4294967296"), std::nullopt);
    EXPECT_EQ(Kelm::parseUnsignedInt("-1"), std::nullopt);
    EXPECT_EQ(Kelm::parseUnsignedInt("0"), 0u);
}

TEST(KelmUtils, ParseFloatingPointTakesTheLongestPrefix)
{
    // The longest numeric prefix is taken: "1.5e3x" gives 1500. Overflow ("1e999") is refused
    // rather than turned into infinity. Signs and blanks follow the integer rules, and "e5" has no
    // mantissa to read.
    EXPECT_EQ(Kelm::parseDouble("1.5e3x"), 1.5e3);
    EXPECT_EQ(Kelm::parseDouble(".5"), 0.5);
    EXPECT_EQ(Kelm::parseDouble("-2.25;"), -2.25);
    EXPECT_EQ(Kelm::parseDouble("1e300"), 1e300);
    EXPECT_EQ(Kelm::parseDouble("1e999"), std::nullopt);
    EXPECT_EQ(Kelm::parseDouble("+1"), std::nullopt);
    EXPECT_EQ(Kelm::parseDouble(" 1"), std::nullopt);
    EXPECT_EQ(Kelm::parseDouble("e5"), std::nullopt);

    EXPECT_EQ(Kelm::parseFloat(".05"), 0.05f);
    // 1e39 is larger than the biggest float (about 3.4e38), so parseFloat refuses it even though
    // it would fit in a double.
    EXPECT_EQ(Kelm::parseFloat("1e39"), std::nullopt);
    EXPECT_EQ(Kelm::parseFloat("abc"), std::nullopt);
}

// The to* wrappers return the parsed value or 0 when parsing fails; for example, "-1" gives 0 as
// an unsigned int.
TEST(KelmUtils, WrappersGiveTheParsedValueOrZero)
{
    EXPECT_EQ(Kelm::toInt("-16"), -16);
    EXPECT_EQ(Kelm::toUnsignedInt("12683"), 12683u);
    EXPECT_EQ(Kelm::toFloat("2.5"), 2.5f);
    EXPECT_EQ(Kelm::toInt("abc"), 0);
    EXPECT_EQ(Kelm::toUnsignedInt("-1"), 0u);
    EXPECT_EQ(Kelm::toFloat(""), 0.0f);
}

// Passing true overwrites the file and passing false appends to it. The appended text holds a NUL
// and is built with length 7, so a correct round trip shows that data is written and read as
// bytes, with "\r\n" unchanged. Overwriting with "" leaves an empty file.
TEST_F(KelmUtilsFiles, WriteOverwritesOrAppendsAndReadGivesBytesBack)
{
    const std::string file = path("out.txt");
    ASSERT_TRUE(Kelm::writeStringToFile(file, "first\r\n", true));
    ASSERT_TRUE(Kelm::writeStringToFile(file, std::string("sec\0ond", 7), false));
    EXPECT_EQ(readBack(file), std::string("first\r\nsec\0ond", 14));
    ASSERT_TRUE(Kelm::writeStringToFile(file, "only", true));
    EXPECT_EQ(readBack(file), "only");
    ASSERT_TRUE(Kelm::writeStringToFile(file, "", true));
    EXPECT_EQ(readBack(file), "");
}

// Appends decimal numbers, each followed by a newline, until the text reaches at least 3,000,000
// bytes; the whole text must come back unchanged.
TEST_F(KelmUtilsFiles, ReadsAFileLargerThanOneBufferWhole)
{
    std::string big;
    for (int i = 0; big.size() < 3'000'000; ++i)
        big += std::to_string(i) + '\n';
    ASSERT_TRUE(Kelm::writeStringToFile(path("big.txt"), big, true));
    EXPECT_EQ(readBack(path("big.txt")), big);
}

// A failed read must leave the output string as it was, not clear it.
TEST_F(KelmUtilsFiles, ReadOfAMissingFileLeavesTheOutputUntouched)
{
    std::string out = "unchanged";
    EXPECT_FALSE(Kelm::readFileToString(path("missing.txt"), out));
    EXPECT_EQ(out, "unchanged");
}

// The open fails because the directories in the path do not exist. The warning is printed to
// stdout and is checked at both ends.
TEST_F(KelmUtilsFiles, WriteReportsAFileThatCannotBeOpened)
{
    const std::string file = path("no/such/dir/out.txt");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Kelm::writeStringToFile(file, "x", true));
    const std::string printed = testing::internal::GetCapturedStdout();
    // An rfind starting at position 0 that returns 0 is a starts-with test.
    EXPECT_EQ(printed.rfind("WARNING: ", 0), 0u) << printed;
    EXPECT_TRUE(printed.ends_with(", could not open file " + file + "...")) << printed;
}

TEST(KelmUtils, WriteReportsAFailedWrite)
{
    // /dev/full opens fine and fails every write: the failure must not read as success.
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // Stdout is captured only to keep the warning out of the test output. GetCapturedStdout has to
    // be called even though its text is not checked, because it ends the capture.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Kelm::writeStringToFile("/dev/full", std::string(1 << 16, 'x'), true));
    testing::internal::GetCapturedStdout();
}

TEST(KelmUtils, SourceLocationText)
{
    const auto here = std::source_location::current();
    // The expected format is file, function and line joined by ':', followed by "...\n".
    EXPECT_EQ(Kelm::sourceLocationToString(here), std::string(here.file_name()) + ":" + here.function_name() + ":" +
                                                       std::to_string(here.line()) + "...\n");
    // Called with no argument, the location defaults to the caller, so the text names this test
    // file.
    EXPECT_NE(Kelm::sourceLocationToString().find("KelmUtilsTest.cpp"), std::string::npos);
}

// q11 sits at (x1, y1), q12 at (x1, y2), q21 at (x2, y1) and q22 at (x2, y2), as the corner cases
// show. A zero-width cell falls back to interpolating along the other axis. For example, with x1
// == x2 and y = 1.5 halfway between 1 and 2, the result is 1 + (3 - 1) * 0.5 = 2. When both sides
// are zero width the result is q11. A width of 5e-6 still counts as zero, so x = 9, far outside
// the cell, still gives q11.
TEST(KelmUtils, BilinearInterpolateIncludingDegenerateCells)
{
    struct Case
    {
        const char* name;
        std::array<double, 10> args; // q11, q12, q21, q22, x, x1, x2, y, y1, y2
        double expected;
    };
    const Case cases[] = {
        {"point cell", {5, 7, 9, 11, 3, 1, 1, 4, 2, 2}, 5},
        {"x degenerate", {1, 3, 100, 100, 0, 2, 2, 1.5, 1, 2}, 1 + (3 - 1) * 0.5},
        {"y degenerate", {1, 100, 5, 100, 3, 2, 4, 0, 1, 1}, 1 + (5 - 1) * 0.5},
        {"below tolerance counts as degenerate", {1, 3, 5, 7, 9, 2, 2 + 5e-6, 9, 2, 2 + 5e-6}, 1},
        {"centre", {1, 2, 3, 4, 0.5, 0, 1, 0.5, 0, 1}, (1 + 2 + 3 + 4) / 4.0},
        {"corner x2 y2", {1, 2, 3, 4, 2, 0, 2, 6, 4, 6}, 4},
        {"corner x1 y2", {1, 2, 3, 4, 0, 0, 2, 6, 4, 6}, 2},
        {"quarter along x on the y1 edge", {0, 0, 8, 8, 0.25, 0, 1, 0, 0, 1}, 8 * 0.25},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto& a = c.args;
        // EXPECT_DOUBLE_EQ allows a difference of up to 4 units in the last place.
        EXPECT_DOUBLE_EQ(Kelm::bilinearInterpolate(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]),
                         c.expected);
    }
}

namespace
{

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// The masks put red in the low byte of each 32-bit pixel and alpha in the high byte. On a
// little-endian host the bytes in memory therefore run red, green, blue, alpha, which is the order
// the tests write and pixelAt reads.
SurfacePtr rgbaSurface(int width, int height)
{
    return {SDL_CreateRGBSurface(0, width, height, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000),
            &SDL_FreeSurface};
}

// Rows are stepped by pitch, the surface's byte length per row, which can be larger than 4 *
// width.
std::array<unsigned char, 4> pixelAt(SDL_Surface* surface, int column, int row)
{
    const auto* p = static_cast<const unsigned char*>(surface->pixels) + row * surface->pitch + 4 * column;
    return {p[0], p[1], p[2], p[3]};
}

} // namespace

TEST(KelmUtils, ResizeSurfaceBilinearClampsAtTheEdges)
{
    // Two source pixels per row, doubled in width; one row, so the row below is clamped too.
    auto source = rgbaSurface(2, 1);
    ASSERT_NE(source, nullptr);
    auto* bytes = static_cast<unsigned char*>(source->pixels);
    // The left pixel is (0, 255, 255, 0) and the right pixel is (255, 0, 255, 255); blue is 255 in
    // both, so blue must stay 255 at every weight.
    const std::array<unsigned char, 8> pixels{0, 255, 255, 0, 255, 0, 255, 255};
    std::copy(pixels.begin(), pixels.end(), bytes);

    // The returned surface is owned here, so it is freed on every exit from the test.
    SurfacePtr result(Kelm::resizeSDLSurfaceBilinear(source.get(), 4, 1), &SDL_FreeSurface);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->w, 4);
    EXPECT_EQ(result->h, 1);
    EXPECT_EQ(result->format->BitsPerPixel, 32);
    // The result must use the same 32-bit layout as the source, with red in the low byte and alpha
    // in the high byte.
    EXPECT_EQ(result->format->Rmask, 0x000000FFu);
    EXPECT_EQ(result->format->Amask, 0xFF000000u);

    // Destination centres at 0.25, 0.75, 1.25, 1.75 source pixels. Weights of (left, right):
    // (1.25, -0.25), (0.75, 0.25), (0.25, 0.75), and the last pixel reads the right one twice.
    using Pixel = std::array<unsigned char, 4>;
    // 1.25 * 0 - 0.25 * 255 clamps to 0 and 1.25 * 255 - 0.25 * 0 clamps to 255; bytes are truncated.
    const auto quarter = static_cast<unsigned char>(0.25f * 255);
    // 0.25f * 255 = 63.75 truncates to 63, and 0.75f * 255 = 191.25 truncates to 191. The second
    // pixel's red, 0.75 * 0 + 0.25 * 255, is the same 63.
    const auto threeQuarters = static_cast<unsigned char>(0.75f * 255);
    EXPECT_EQ(pixelAt(result.get(), 0, 0), (Pixel{0, 255, 255, 0}));
    EXPECT_EQ(pixelAt(result.get(), 1, 0), (Pixel{quarter, threeQuarters, 255, quarter}));
    EXPECT_EQ(pixelAt(result.get(), 2, 0), (Pixel{threeQuarters, quarter, 255, threeQuarters}));
    EXPECT_EQ(pixelAt(result.get(), 3, 0), (Pixel{255, 0, 255, 255}));
}

TEST(KelmUtils, ResizeSurfaceBilinearKeepsAUniformImage)
{
    auto source = rgbaSurface(3, 2);
    ASSERT_NE(source, nullptr);
    // A null rectangle fills the whole surface, and 0xFFFFFFFF sets all four channels to 255.
    SDL_FillRect(source.get(), nullptr, 0xFFFFFFFF);
    SurfacePtr result(Kelm::resizeSDLSurfaceBilinear(source.get(), 5, 7), &SDL_FreeSurface);
    ASSERT_NE(result, nullptr);
    // The weights sum to one; truncating the single-precision sum may lose the last unit.
    for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 5; ++column)
            for (const unsigned char byte : pixelAt(result.get(), column, row))
                EXPECT_GE(byte, 254) << column << "," << row;
}

// Each refusal returns null: a null source, a zero target width, and a 24-bit surface.
TEST(KelmUtils, ResizeSurfaceBilinearRefusesUnusableInput)
{
    auto source = rgbaSurface(2, 2);
    EXPECT_EQ(Kelm::resizeSDLSurfaceBilinear(nullptr, 4, 4), nullptr);
    EXPECT_EQ(Kelm::resizeSDLSurfaceBilinear(source.get(), 0, 4), nullptr);
    // The 24-bit surface is also owned by a unique_ptr, so it is freed even if an expectation
    // fails.
    SurfacePtr rgb24(SDL_CreateRGBSurface(0, 2, 2, 24, 0xFF, 0xFF00, 0xFF0000, 0), &SDL_FreeSurface);
    ASSERT_NE(rgb24, nullptr);
    EXPECT_EQ(Kelm::resizeSDLSurfaceBilinear(rgb24.get(), 4, 4), nullptr);
}

TEST(KelmUtils, HsvToRgbBySector)
{
    struct Case
    {
        Vector hsv;
        Vector rgb;
    };
    // Hue runs from 0 to 1 in six sectors of 1/6 each, and hue 1 wraps back to red. Hue 1/12 is
    // halfway through the first sector, so green is 0.5. Hue 0.25 with value 0.5 is halfway
    // through the second sector, so red falls to 0.5 * 0.5. Saturation 0 gives grey at the value.
    // Non-finite or huge hues give black.
    const Case cases[] = {
        {{0, 1, 1}, {1, 0, 0}},
        {{1.0f / 6, 1, 1}, {1, 1, 0}},
        {{1.0f / 3, 1, 1}, {0, 1, 0}},
        {{0.5f, 1, 1}, {0, 1, 1}},
        {{2.0f / 3, 1, 1}, {0, 0, 1}},
        {{5.0f / 6, 1, 1}, {1, 0, 1}},
        {{1, 1, 1}, {1, 0, 0}},
        {{1.0f / 12, 1, 1}, {1, 0.5f, 0}},
        {{0.5f, 0.5f, 1}, {1 - 0.5f, 1, 1}},
        {{0.7f, 0, 0.25f}, {0.25f, 0.25f, 0.25f}},
        {{0.25f, 1, 0.5f}, {0.5f * 0.5f, 0.5f, 0}},
        // No sector: black.
        {{std::numeric_limits<float>::quiet_NaN(), 1, 1}, {0, 0, 0}},
        {{std::numeric_limits<float>::infinity(), 1, 1}, {0, 0, 0}},
        {{-std::numeric_limits<float>::infinity(), 1, 1}, {0, 0, 0}},
        {{1e30f, 1, 1}, {0, 0, 0}},
        {{-1e30f, 1, 1}, {0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.hsv.toString());
        const Vector rgb = Kelm::hsvToRgb(c.hsv);
        // A tolerance of 1e-5 absorbs float rounding in fractions such as 1/6 and 1/12.
        EXPECT_NEAR(rgb.x, c.rgb.x, 1e-5f);
        EXPECT_NEAR(rgb.y, c.rgb.y, 1e-5f);
        EXPECT_NEAR(rgb.z, c.rgb.z, 1e-5f);
    }
}
