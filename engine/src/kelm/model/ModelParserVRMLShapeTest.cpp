/*
 * Feeds text through std::istringstream to ModelParserVRMLShape and checks what readShape leaves
 * in its lists. The two sample inputs cover the separate-line and the single-line keyword layouts.
 * The case tables split failures into two kinds: those that end quietly, with readShape false and
 * getError empty, and refused entries, which are false with a message. checkCorners runs only
 * after readShape has succeeded, and the static trim and seekLine are checked on their own.
 */
#include "model/ModelParserVRMLShape.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Kelm;

namespace
{

// The layout of the engine's cube: every keyword on its own line, the texture named without quotes.
const char* const separateLines = R"(#VRML V1.0 ascii
Separator {
    Texture2 {
        filename ./textures/brick.bmp
    }
    Coordinate3 {
        point [
            -2 -2 -2,
            2 -2 -2,
            not a point
            -2 2 4,
        ]
    }
    TextureCoordinate2 {
        point [
            0 0,
            1 0,
            0.5 0.25,
        ]
    }
    IndexedFaceSet {
        coordIndex [
            0, 1, 2, -1,
        ]
        textureCoordIndex [
            0, 1, 2, -1,
        ]
    }
}
)";

// Keywords on one line with their list; each closing line carries the list's last entry.
const char* const singleLine = R"(Texture2 {
filename "maps/wall_COLOR.png"
}
Coordinate3 { point [
1 2 3,
4 5 6 ] }
TextureCoordinate2 { point [
0 0,
1 1 ] }
IndexedFaceSet { coordIndex [
0, 1, 0, 1, -1,
1, 0, 1, -1 ] }
textureCoordIndex [
0, 1, 0, -1,
1, 0, 1, -1 ] }
)";

} // namespace

TEST(ModelParserVRMLShape, SeparateLineLayoutPutsTheTextureNextToTheModel)
{
    std::istringstream in(separateLines);
    ModelParserVRMLShape shape("models/cube.wrl");
    // The scale multiplies each axis, so the first point (-2, -2, -2) becomes (-2, -4, -1) and the
    // last point (-2, 2, 4) becomes (-2, 4, 2).
    ASSERT_TRUE(shape.readShape(in, Vector(1, 2, 0.5f)));
    EXPECT_TRUE(shape.hasKeywordsOnSeparateLines());
    ASSERT_EQ(shape.getTextureNames().size(), 1u);
    // The unquoted name ./textures/brick.bmp keeps only its file name, which is placed in the
    // directory of models/cube.wrl.
    EXPECT_EQ(shape.getTextureNames()[0], "models/brick.bmp");
    // A line without three numbers adds nothing; the closing line carries no entry.
    ASSERT_EQ(shape.getPoints().size(), 3u);
    EXPECT_EQ(shape.getPoints()[0], Vector(-2, -4, -1));
    // Index 2 is the file's fourth point line, because the unreadable line before it was skipped.
    EXPECT_EQ(shape.getPoints()[2], Vector(-2, 4, 2));
    ASSERT_EQ(shape.getTexturePoints().size(), 3u);
    EXPECT_EQ(shape.getTexturePoints()[2], (TextureVertex{0.5f, 0.25f}));
    // The -1 that ends the face line is not kept as a corner.
    EXPECT_EQ(shape.getCornerIndices(), (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_TRUE(shape.getError().empty());
}

TEST(ModelParserVRMLShape, SingleLineLayoutReadsEachClosingLineAsTheLastEntry)
{
    std::istringstream in(singleLine);
    ModelParserVRMLShape shape("cube.wrl");
    ASSERT_TRUE(shape.readShape(in, Vector(1, 1, 1)));
    EXPECT_FALSE(shape.hasKeywordsOnSeparateLines());
    // A quoted name is kept as written, without its quotes and without the model's directory.
    EXPECT_EQ(shape.getTextureNames()[0], "maps/wall_COLOR.png");
    EXPECT_EQ(shape.getPoints(), (std::vector<Vector>{Vector(1, 2, 3), Vector(4, 5, 6)}));
    ASSERT_EQ(shape.getTexturePoints().size(), 2u);
    EXPECT_EQ(shape.getTexturePoints()[1], (TextureVertex{1, 1}));
    // A fourth index is not used: a face line is one triangle.
    EXPECT_EQ(shape.getCornerIndices(), (std::vector<std::int32_t>{0, 1, 0, 1, 0, 1}));
    ASSERT_EQ(shape.getFaces().size(), 2u);
    // The second face line gives the second face, and its texture indices come from the second
    // line of textureCoordIndex.
    EXPECT_EQ(shape.getFaces()[1].textureIndices, (std::array<std::int32_t, 3>{1, 0, 1}));
}

// Each input runs out before all five sections are found. That is the end of the input, not an
// entry that cannot be read, so no error is recorded.
TEST(ModelParserVRMLShape, IncompleteShapesEndWithoutAnError)
{
    const struct
    {
        const char* name;
        std::string text;
    } cases[] = {
        {"no Texture2", "Coordinate3 { point [\n1 2 3 ] }\n"},
        // Without the blank after the brace the keyword line is not the keyword and is skipped.
        {"keyword not exact", "Texture2 {\nx \"a.png\"\n}\nCoordinate3 {point [\n1 2 3 ] }\n"},
        {"end of file inside a list", "Texture2 {\nfilename \"a.png\"\nCoordinate3 { point [\n1 2 3,\n"},
        {"end of file before textureCoordIndex",
         "Texture2 {\nx \"a\"\nCoordinate3 { point [\n1 2 3 ]\nTextureCoordinate2 { point [\n0 0 ]\n"
         "IndexedFaceSet { coordIndex [\n0, 0, 0 ]\n"},
    };
    for (const auto& c : cases)
    {
        std::istringstream in(c.text);
        ModelParserVRMLShape shape("m.wrl");
        EXPECT_FALSE(shape.readShape(in, Vector(1, 1, 1))) << c.name;
        EXPECT_TRUE(shape.getError().empty()) << c.name;
    }
}

// Each case gets past Texture2 and Coordinate3 through head, then fails on one entry of a later
// list. An unreadable point line in Coordinate3 is skipped, but these entries make readShape stop
// with a message.
TEST(ModelParserVRMLShape, EntriesThatCannotBeReadAreRefused)
{
    const std::string head = "Texture2 {\nx \"a\"\nCoordinate3 { point [\n1 2 3 ]\n";
    const struct
    {
        const char* name;
        std::string text;
    } cases[] = {
        {"texture point split by a comma", head + "TextureCoordinate2 { point [\n0.5,0.25\n0 0 ]\n"},
        {"texture point out of float range", head + "TextureCoordinate2 { point [\n1e99 0 ]\n"},
        {"face of two numbers",
         head + "TextureCoordinate2 { point [\n0 0 ]\nIndexedFaceSet { coordIndex [\n0, 1 ]\n"},
        {"face without digits",
         head + "TextureCoordinate2 { point [\n0 0 ]\nIndexedFaceSet { coordIndex [\na, b, c ]\n"},
    };
    for (const auto& c : cases)
    {
        std::istringstream in(c.text);
        ModelParserVRMLShape shape("m.wrl");
        EXPECT_FALSE(shape.readShape(in, Vector(1, 1, 1))) << c.name;
        EXPECT_FALSE(shape.getError().empty()) << c.name;
    }
}

// readShape accepts all three inputs. Only checkCorners compares the face indices with the list
// sizes and records the error.
TEST(ModelParserVRMLShape, CornersMustNameAPointAndHaveATexturePoint)
{
    // There are three points, so the valid point numbers are 0 to 2.
    const std::string head = "Texture2 {\nx \"a\"\nCoordinate3 { point [\n0 0 0,\n1 0 0,\n0 1 0 ]\n";
    const struct
    {
        const char* name;
        std::string lists;
        bool accepted;
    } cases[] = {
        {"well formed", "TextureCoordinate2 { point [\n0 0,\n1 0,\n0 1 ]\nIndexedFaceSet { coordIndex [\n0, 1, 2 ]\n",
         true},
        {"point number past the list",
         "TextureCoordinate2 { point [\n0 0,\n1 0,\n0 1 ]\nIndexedFaceSet { coordIndex [\n0, 1, 3 ]\n", false},
        {"fewer texture points than corners",
         "TextureCoordinate2 { point [\n0 0,\n1 0 ]\nIndexedFaceSet { coordIndex [\n0, 1, 2 ]\n", false},
    };
    for (const auto& c : cases)
    {
        std::istringstream in(head + c.lists + "textureCoordIndex [\n0, 1, 2 ]\n");
        ModelParserVRMLShape shape("m.wrl");
        ASSERT_TRUE(shape.readShape(in, Vector(1, 1, 1))) << c.name;
        EXPECT_EQ(shape.checkCorners(), c.accepted) << c.name;
        EXPECT_EQ(shape.getError().empty(), c.accepted) << c.name;
    }
}

TEST(ModelParserVRMLShape, TrimKeepsTheFirstCharacter)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {{"  \tpoint [ \t\r\n", "point ["}, {"\r", "\r"}, {" \r", "\r"}, {" \t ", ""}, {"", ""}, {"]", "]"}};
    for (const auto& c : cases)
        EXPECT_EQ(ModelParserVRMLShape::trim(c.in), c.out) << '"' << c.in << '"';
}

TEST(ModelParserVRMLShape, SeekLineNeverComparesALastLineWithoutLineFeed)
{
    std::istringstream ended("x\n  Texture2 {\t\r\n");
    // The leading blanks and the trailing tab and carriage return are trimmed before the
    // comparison.
    EXPECT_TRUE(ModelParserVRMLShape::seekLine(ended, "Texture2 {"));
    std::istringstream unended("x\nTexture2 {");
    // The keyword is there, but its line has no line feed, so the search reaches the end of the
    // input.
    EXPECT_FALSE(ModelParserVRMLShape::seekLine(unended, "Texture2 {"));
}
