#include "gui/DxfReader.h"

#include "core/KelmTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

using Kelm::DxfDrawing;
using Kelm::DxfReader;
using Kelm::Vector;

namespace
{

// Group code and value lines of a drawing around its entities' text; the header's extents run from
// (-100, -50, 0) to (400, 300, 50).
std::string drawingAround(const std::string& entities, const char* lineEnd = "\r\n")
{
    std::string text;
    for (const char* line : {"  0", "SECTION", "  2", "HEADER", "  9", "$EXTMIN", " 10", "-100", " 20", "-50", " 30",
                             "0", "  9", "$EXTMAX", " 10", "400", " 20", "300", " 30", "50", "  0", "ENDSEC", "  0",
                             "SECTION", "  2", "ENTITIES"})
        text += std::string(line) + lineEnd;
    return text + entities + "  0" + lineEnd + "EOF" + lineEnd;
}

std::string drawing(std::initializer_list<const char*> entityLines, const char* lineEnd = "\r\n")
{
    std::string entities;
    for (const char* line : entityLines)
        entities += std::string(line) + lineEnd;
    return drawingAround(entities, lineEnd);
}

#define LW_HEADER(layer) "  0", "LWPOLYLINE", "100", "AcDbEntity", "  8", layer, "100", "AcDbPolyline"
#define VERTEX3(x, y, z) "  0", "VERTEX", "100", "AcDb3dPolylineVertex", " 10", x, " 20", y, " 30", z

// A file of the running test's own, so that tests run side by side do not share it.
std::string scratchPath(const char* suffix)
{
    return testing::TempDir() + "dxf_" + testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
           std::to_string(::getpid()) + suffix;
}

// What the reader prints while it reads the file into the drawing.
std::string readPrinting(const std::string& path, DxfDrawing& drawing)
{
    testing::internal::CaptureStdout();
    DxfReader::readDxfFile(path, drawing);
    return testing::internal::GetCapturedStdout();
}

DxfDrawing read(const std::string& text)
{
    const std::string path = scratchPath(".dxf");
    std::ofstream(path, std::ios::binary) << text;
    DxfDrawing result;
    (void)readPrinting(path, result);
    std::remove(path.c_str());
    return result;
}

std::string testdataPath(const char* name)
{
    return Kelm::test::repositoryPath(std::string("apps/visualizer/gui/testdata/") + name);
}

// The reader's lines from "File read." to the first bounds line, which starts with the header's minimum.
std::string linesAfterTheRead(const std::string& printed)
{
    const std::size_t from = printed.find("File read.\n");
    const std::size_t to = printed.find("Mins: ");
    return from == std::string::npos || to == std::string::npos ? printed : printed.substr(from, to - from);
}

} // namespace

TEST(DxfReaderTest, PolylineVerticesUpToTheSequenceEndUnderTheirLayer)
{
    const DxfDrawing d = read(drawing({"  0", "POLYLINE", "100", "AcDbEntity", "  8", "Contours", "100", "AcDb3dPolyline",
                                       VERTEX3("1", "2", "3"), VERTEX3("-900", "5", "6"), "  0", "SEQEND"}));
    ASSERT_EQ(d.dxfEntityCount, 1);
    // A POLYLINE vertex outside the extents stays.
    EXPECT_EQ(d.dxfPolylines[0], (DxfDrawing::Points{{1, 2, 3}, {-900, 5, 6}}));
    EXPECT_EQ(d.dxfLayerEntities.at("Contours"), std::vector<std::int32_t>{0});
    // The scene bounds become the points' bounds, heights included.
    EXPECT_EQ(d.sceneBoundsMin, Vector(-900, 2, 3));
    EXPECT_EQ(d.sceneBoundsMax, Vector(1, 5, 6));
}

TEST(DxfReaderTest, LightweightPolylinesNeedAnElevationAndStayInsideTheExtents)
{
    const DxfDrawing d = read(drawing({LW_HEADER("Site"), " 90", "4", " 70", "0", " 38", "  12.5  ", " 10", "0", " 20",
                                       "0", " 10", "10", " 20", "0", " 10", "500", " 20", "0", " 10", "0", " 20", "10",
                                       LW_HEADER("Flat"), " 90", "2", " 70", "0", " 10", "1", " 20", "1", " 10", "2",
                                       " 20", "2"}));
    ASSERT_EQ(d.dxfEntityCount, 2);
    // The value line with blanks reads 12.5; x = 500 lies beyond EXTMAX.
    EXPECT_EQ(d.dxfPolylines[0], (DxfDrawing::Points{{0, 0, 12.5f}, {10, 0, 12.5f}, {0, 10, 12.5f}}));
    EXPECT_TRUE(d.dxfPolylines[1].empty());
}

TEST(DxfReaderTest, LayersAreNumberedInNameOrderAndAllShown)
{
    const DxfDrawing d = read(drawing({LW_HEADER("Contours"), " 90", "0", " 38", "1", LW_HEADER("Buildings"), " 90",
                                       "0", " 38", "1", LW_HEADER("Contours"), " 90", "0", " 38", "1"}));
    ASSERT_EQ(d.dxfEntityCount, 3);
    EXPECT_EQ(d.dxfEntityLayer.at(0), 1);
    EXPECT_EQ(d.dxfEntityLayer.at(1), 0);
    EXPECT_EQ(d.dxfEntityLayer.at(2), 1);
    EXPECT_EQ(d.dxfLayerVisible, std::vector<bool>(3, true));
}

TEST(DxfReaderTest, LineFeedsAloneAndWordsInsideLongerLines)
{
    const DxfDrawing d = read(drawing({"  0", "POLYLINEX", "  0", "POLYLINE", "100", "AcDb2dPolyline", "  0", "VERTEX",
                                       "100", "AcDb2dVertex", " 10", "7", " 20", "8", " 30", "9", "  0", "SEQEND"},
                                      "\n"));
    ASSERT_EQ(d.dxfEntityCount, 1);
    EXPECT_EQ(d.dxfPolylines[0], (DxfDrawing::Points{{7, 8, 9}}));
    EXPECT_EQ(d.dxfLayerEntities.count("No Label"), 1u);
}

TEST(DxfReaderTest, TruncatedDrawingsReadWhatTheyHold)
{
    // Cut inside a vertex, after a POLYLINE word, inside a vertex count: nothing reads past the end.
    for (const std::string& cut : {drawing({"  0", "POLYLINE", "100", "AcDb3dPolyline", "  0", "VERTEX", "100",
                                           "AcDb3dPolylineVertex", " 10", "1"}),
                                  drawing({"  0", "POLYLINE"}), drawing({LW_HEADER("A"), " 90"}),
                                  drawing({LW_HEADER("A"), " 90", "1000000", " 38", "2", " 10", "1"})})
    {
        const std::string withoutEnd = cut.substr(0, cut.rfind("  0"));
        const DxfDrawing d = read(withoutEnd);
        EXPECT_EQ(d.dxfEntityCount, 1);
    }
}

TEST(DxfReaderTest, ReadingAgainAppendsTheDrawingAndFlatHeightsTakeOneHue)
{
    const std::string text = drawing({LW_HEADER("A"), " 90", "1", " 38", "4", " 10", "1", " 20", "1"});
    DxfDrawing d = read(text);
    EXPECT_EQ(d.hueOf(4), 0);
    const std::string path = scratchPath("_again.dxf");
    std::ofstream(path, std::ios::binary) << text;
    const std::string out = readPrinting(path, d);
    std::remove(path.c_str());
    EXPECT_EQ(d.dxfEntityCount, 2);
    EXPECT_EQ(d.dxfPolylines, (std::vector<DxfDrawing::Points>{{{1, 1, 4}}, {{1, 1, 4}}}));
    EXPECT_EQ(d.dxfLayerEntities.at("A"), (std::vector<std::int32_t>{0, 1}));
    EXPECT_NE(out.find("Reading file.\nFile read.\nMins: (-100.000, -50.000, 0.000)(1.000, 1.000, 4.000)\n"
                       "Maxs: (400.000, 300.000, 50.000)(1.000, 1.000, 4.000)\n"), std::string::npos)
        << out;
}

// A second drawing's layers join the first's in name order; bounds and heights span both.
TEST(DxfReaderTest, ASecondDrawingAddsItsLayersAndWidensBoundsAndHeights)
{
    DxfDrawing d = read(drawing({LW_HEADER("Contours"), " 90", "2", " 38", "4", " 10", "1", " 20", "1", " 10", "3",
                                 " 20", "2"}));
    const std::string path = scratchPath("_second.dxf");
    std::ofstream(path, std::ios::binary)
        << drawing({LW_HEADER("Buildings"), " 90", "1", " 38", "10", " 10", "-7", " 20", "5", LW_HEADER("Contours"),
                    " 90", "1", " 38", "7", " 10", "9", " 20", "-8"});
    (void)readPrinting(path, d);
    std::remove(path.c_str());
    ASSERT_EQ(d.dxfEntityCount, 3);
    EXPECT_EQ(d.dxfLayerEntities.at("Contours"), (std::vector<std::int32_t>{0, 2}));
    EXPECT_EQ(d.dxfLayerEntities.at("Buildings"), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(d.dxfEntityLayer, (std::map<std::int32_t, std::int32_t>{{0, 1}, {1, 0}, {2, 1}}));
    EXPECT_EQ(d.dxfLayerVisible, std::vector<bool>(3, true));
    EXPECT_EQ(d.sceneBoundsMin, Vector(-7, -8, 4));
    EXPECT_EQ(d.sceneBoundsMax, Vector(9, 5, 10));
    // Heights 4, 4, 10 and 7: mean 6.25, population deviation sqrt(24.75 / 4) = 2.48747.
    EXPECT_DOUBLE_EQ(d.zMean, 6.25);
    EXPECT_NEAR(d.zDeviation, 2.48747, 1e-5);
    EXPECT_FLOAT_EQ(d.hueOf(7), 0.5f * 5 / 6);
}

TEST(DxfReaderTest, HueRunsFromRedToMagentaAndClampsOutliers)
{
    DxfDrawing d;
    d.zMinimum = 0;
    d.zMaximum = 100;
    d.zMean = 50;
    d.zDeviation = 20;
    EXPECT_FLOAT_EQ(d.hueOf(60), 0.6f * 5 / 6);
    EXPECT_FLOAT_EQ(d.hueOf(95), 5.0f / 6);  // above 50 + 2 * 20
    EXPECT_FLOAT_EQ(d.hueOf(5), 0);          // below 50 - 2 * 20
}

// A surveyed site whose crew left NaN for heights not measured and whose export wrote infinities and
// numbers beyond a float: only those points go, and the rest is bounded and coloured as before. A NaN
// on a line the reader passes over (a header variable, a constant width) counts for nothing.
TEST(DxfReaderTest, PointsWithACoordinateThatIsNotFiniteAreLeftOutAndCounted)
{
    const std::string path = Kelm::test::repositoryPath("apps/visualizer/gui/testdata/site_nonfinite.dxf");
    DxfDrawing d;
    const std::string out = readPrinting(path, d);
    ASSERT_EQ(d.dxfEntityCount, 4);
    // NaN x, infinite y and a height of 1e39 go; 1e-400, too small for a double, reads as 0.
    EXPECT_EQ(d.dxfPolylines[0], (DxfDrawing::Points{{10, 20, 5}, {60, 70, 8}, {0, 75, 6}}));
    // 1e400 (beyond a double) and -inf go; x = 500 lies beyond the extents and goes uncounted.
    EXPECT_EQ(d.dxfPolylines[1], (DxfDrawing::Points{{0, 0, 2.5f}, {15, 25, 2.5f}}));
    // A NaN elevation takes both vertices; the entity stays.
    EXPECT_TRUE(d.dxfPolylines[2].empty());
    // -3.5e38 lies beyond the largest float, about 3.40282e38.
    EXPECT_EQ(d.dxfPolylines[3], (DxfDrawing::Points{{20, 30, 4}, {25, 35, 4}}));
    EXPECT_EQ(d.dxfEntityLayer, (std::map<std::int32_t, std::int32_t>{{0, 1}, {1, 2}, {2, 3}, {3, 0}}));

    // The seven points kept: heights 5, 8, 6, 2.5, 2.5, 4, 4, mean 32 / 7, population variance
    // (169.5 - 32^2 / 7) / 7 = 162.5 / 49.
    EXPECT_EQ(d.sceneBoundsMin, Vector(0, 0, 2.5f));
    EXPECT_EQ(d.sceneBoundsMax, Vector(60, 75, 8));
    EXPECT_DOUBLE_EQ(d.zMean, 32.0 / 7);
    EXPECT_NEAR(d.zDeviation, std::sqrt(162.5 / 49), 1e-12);
    EXPECT_NE(out.find("File read.\nERROR: 8 points of the DXF file '" + path +
                       "' have a coordinate that is not a finite float (NaN, infinite or too large); they are left "
                       "out\nMins: (-100.000, -50.000, 0.000)(0.000, 0.000, 2.500)\n"
                       "Maxs: (400.000, 300.000, 50.000)(60.000, 75.000, 8.000)\n"),
              std::string::npos)
        << out;
}

// An export whose extents carry the NaN of its unmeasured heights, $EXTMAX before $EXTMIN after other
// header variables: the finite x and y of the extents still limit the LWPOLYLINE vertices, the NaN z
// limits none, and the bounds come from the points kept.
TEST(DxfReaderTest, ExtentsThatAreNotFiniteLimitByTheirFiniteValuesOnlyAndSaySo)
{
    const std::string path = testdataPath("site_nan_extents.dxf");
    DxfDrawing d;
    const std::string out = readPrinting(path, d);
    ASSERT_EQ(d.dxfEntityCount, 3);
    // x = 500 lies beyond $EXTMAX's x of 400.
    EXPECT_EQ(d.dxfPolylines[0], (DxfDrawing::Points{{0, 0, 12.5f}, {100, 0, 12.5f}, {100, 100, 12.5f}}));
    EXPECT_EQ(d.dxfPolylines[1], (DxfDrawing::Points{{-20, -10, 2.5f}, {50, 40, 2.5f}}));
    EXPECT_EQ(d.dxfPolylines[2], (DxfDrawing::Points{{10, 20, 5}, {60, 70, 8}}));
    EXPECT_EQ(d.sceneBoundsMin, Vector(-20, -10, 2.5f));
    EXPECT_EQ(d.sceneBoundsMax, Vector(100, 100, 12.5f));
    EXPECT_EQ(linesAfterTheRead(out),
              "File read.\nERROR: the extents of the DXF file '" + path +
                  "' are not finite ($EXTMIN (-100.000, -50.000, nan), $EXTMAX (400.000, 300.000, nan)); only their "
                  "finite values limit the LWPOLYLINE vertices, and the bounds are taken from the points\n"
                  "ERROR: 1 points of the DXF file '" + path +
                  "' have a coordinate that is not a finite float (NaN, infinite or too large); they are left out\n");
}

// A survey of which no point was measured: its entities count, each without points, and the bounds
// and heights stay those the drawing had.
TEST(DxfReaderTest, ADrawingWithoutAFinitePointLeavesTheBoundsAsTheyWere)
{
    const std::string path = testdataPath("site_no_finite_point.dxf");
    DxfDrawing d;
    d.sceneBoundsMin = Vector(1, 2, 3);
    d.sceneBoundsMax = Vector(4, 5, 6);
    d.zMean = 4.5;
    const std::string out = readPrinting(path, d);
    ASSERT_EQ(d.dxfEntityCount, 3);
    EXPECT_EQ(d.dxfPolylines, std::vector<DxfDrawing::Points>(3));
    EXPECT_EQ(d.sceneBoundsMin, Vector(1, 2, 3));
    EXPECT_EQ(d.sceneBoundsMax, Vector(4, 5, 6));
    EXPECT_EQ(d.zMean, 4.5);
    // Two vertices under a NaN elevation, three corners and two 3D vertices.
    EXPECT_EQ(linesAfterTheRead(out),
              "File read.\nERROR: 7 points of the DXF file '" + path +
                  "' have a coordinate that is not a finite float (NaN, infinite or too large); they are left out\n"
                  "ERROR: the DXF file '" + path + "' gives no point to draw; the scene bounds stay as they were\n");
}

// The drawing with only the lower corner in its header, and the same with only the upper corner or
// neither: no entity is read, the bounds stay, and one line says which extent is missing.
TEST(DxfReaderTest, ADrawingWithoutAnExtentReadsNoEntityAndSaysSo)
{
    std::ifstream saved(testdataPath("site_no_extmax.dxf"), std::ios::binary);
    const std::string onlyMin((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    const auto replaced = [&onlyMin](const char* variable) {
        std::string text = onlyMin;
        return text.replace(text.find("$EXTMIN"), 7, variable);
    };
    const std::vector<std::pair<std::string, const char*>> cases = {
        {onlyMin, "no $EXTMAX"}, {replaced("$EXTMAX"), "no $EXTMIN"}, {replaced("$LIMMIN"), "neither $EXTMIN nor $EXTMAX"}};
    for (const auto& [text, missing] : cases)
    {
        SCOPED_TRACE(missing);
        ASSERT_NE(text.find("AcDbPolyline"), std::string::npos);
        const std::string path = scratchPath(".dxf");
        std::ofstream(path, std::ios::binary) << text;
        DxfDrawing d;
        d.sceneBoundsMin = Vector(1, 2, 3);
        d.sceneBoundsMax = Vector(4, 5, 6);
        const std::string out = readPrinting(path, d);
        std::remove(path.c_str());
        EXPECT_EQ(d.dxfEntityCount, 0);
        EXPECT_EQ(d.sceneBoundsMin, Vector(1, 2, 3));
        EXPECT_EQ(d.sceneBoundsMax, Vector(4, 5, 6));
        EXPECT_EQ(linesAfterTheRead(out), "File read.\nERROR: the DXF file '" + path + "' has " + missing +
                                              " in its header; none of its entities is read\n");
    }
}

// Each value as the height of a vertex at x = its row; a row without a height is left out.
TEST(DxfReaderTest, ValuesBeyondAFloatOrADoubleAreNotFiniteAndTooSmallOnesAreZero)
{
    const float largest = std::numeric_limits<float>::max(); // (2 - 2^-23) 2^127
    const std::vector<std::pair<std::string, std::optional<float>>> rows = {
        {"nan", {}},
        {" -inf ", {}},
        {"Infinity", {}},
        {"1e39", {}},
        {"3.4028234664e38", largest},
        // Halfway from the largest float to 2^128 is 3.40282356779...e38: below it a value rounds
        // to the largest float, above it to infinity.
        {"3.4028235677e38", largest},
        {"3.4028235678e38", {}},
        {"-3.4028235678e38", {}},
        {"-1e400", {}},
        {"1" + std::string(400, '0'), {}},
        {"1e-400", 0.0f},
        {"0." + std::string(400, '0') + "1", 0.0f},
        {"-1e-99999999999", 0.0f},
        {"125e-2", 1.25f},
        {"no number", 0.0f},
    };
    std::string entities = "  0\r\nPOLYLINE\r\n100\r\nAcDb3dPolyline\r\n";
    DxfDrawing::Points kept;
    for (std::size_t row = 0; row < rows.size(); ++row)
    {
        entities += "  0\r\nVERTEX\r\n100\r\nAcDb3dPolylineVertex\r\n 10\r\n" + std::to_string(row) +
                    "\r\n 20\r\n0\r\n 30\r\n" + rows[row].first + "\r\n";
        if (rows[row].second)
            kept.emplace_back(static_cast<float>(row), 0.0f, *rows[row].second);
    }
    const std::string path = scratchPath(".dxf");
    std::ofstream(path, std::ios::binary) << drawingAround(entities + "  0\r\nSEQEND\r\n");
    DxfDrawing d;
    const std::string out = readPrinting(path, d);
    std::remove(path.c_str());
    ASSERT_EQ(d.dxfEntityCount, 1);
    EXPECT_EQ(d.dxfPolylines[0], kept);
    EXPECT_NE(out.find("ERROR: " + std::to_string(rows.size() - kept.size()) + " points of the DXF file"),
              std::string::npos)
        << out;
}

// A 3D contour of 40,000 vertices and an LWPOLYLINE of 30,000 pass through many reads of the file,
// after a comment line longer than one read and a layer name of the longest kind, 255 characters.
TEST(DxfReaderTest, LongDrawingsAndLongLinesAreReadWhole)
{
    const std::string layer(255, 'L');
    std::string entities = "999\r\n" + std::string(200000, '#') +
                           "\r\n  0\r\nPOLYLINE\r\n100\r\nAcDbEntity\r\n  8\r\n" + layer + "\r\n100\r\nAcDb3dPolyline\r\n";
    DxfDrawing::Points contour;
    for (int i = 0; i < 40000; ++i)
    {
        entities += "  0\r\nVERTEX\r\n100\r\nAcDb3dPolylineVertex\r\n 10\r\n" + std::to_string(i) + "\r\n 20\r\n" +
                    std::to_string(i * 0.25) + "\r\n 30\r\n" + std::to_string(i % 13) + "\r\n";
        contour.emplace_back(static_cast<float>(i), i * 0.25f, static_cast<float>(i % 13));
    }
    entities += "  0\r\nSEQEND\r\n  0\r\nLWPOLYLINE\r\n100\r\nAcDbEntity\r\n  8\r\nRoads\r\n100\r\nAcDbPolyline\r\n"
                " 90\r\n30000\r\n 70\r\n0\r\n 38\r\n7.5\r\n";
    DxfDrawing::Points road;
    for (int i = 0; i < 30000; ++i)
    {
        entities += " 10\r\n" + std::to_string(i % 400) + "\r\n 20\r\n" + std::to_string(i / 400) + "\r\n";
        road.emplace_back(static_cast<float>(i % 400), static_cast<float>(i / 400), 7.5f);
    }
    const std::string text = drawingAround(entities);
    // The same drawing saved with line feeds alone.
    std::string lineFeeds = text;
    std::erase(lineFeeds, '\r');
    for (const std::string& saved : {text, lineFeeds})
    {
        const DxfDrawing d = read(saved);
        ASSERT_EQ(d.dxfEntityCount, 2);
        EXPECT_TRUE(d.dxfPolylines[0] == contour) << d.dxfPolylines[0].size() << " contour points";
        EXPECT_TRUE(d.dxfPolylines[1] == road) << d.dxfPolylines[1].size() << " road points";
        EXPECT_EQ(d.dxfLayerEntities.at(layer), std::vector<std::int32_t>{0});
        EXPECT_EQ(d.sceneBoundsMax, Vector(39999, 9999.75f, 12));
    }
}

TEST(DxfReaderTest, AFileThatCannotBeReadYieldsNothingAndSaysSo)
{
    for (const std::string& path : {scratchPath("_missing.dxf"), testing::TempDir()})
    {
        DxfDrawing d;
        d.sceneBoundsMin = Vector(1, 2, 3);
        d.sceneBoundsMax = Vector(4, 5, 6);
        const std::string out = readPrinting(path, d);
        EXPECT_EQ(d.dxfEntityCount, 0) << path;
        EXPECT_EQ(d.sceneBoundsMin, Vector(1, 2, 3)) << path;
        EXPECT_EQ(d.sceneBoundsMax, Vector(4, 5, 6)) << path;
        EXPECT_NE(out.find("Reading file.\nERROR: could not read the DXF file '" + path + "'\nFile read.\n"),
                  std::string::npos)
            << out;
    }
}

// A stop request ends a reading that has added entities already: the drawing read before stays whole.
TEST(DxfReaderTest, AStoppedReadingLeavesTheDrawingAsItWas)
{
    DxfDrawing d = read(drawing({LW_HEADER("Contours"), " 90", "2", " 38", "4", " 10", "1", " 20", "1", " 10", "3",
                                 " 20", "2"}));
    const DxfDrawing before = d;
    // 3000 small contours of 24 lines each under a new and an old layer, 72,000 lines: the question comes
    // every 4096 lines, so the tenth comes with most of the contours read.
    std::string entities;
    for (int i = 0; i < 3000; ++i)
        entities += std::string("  0\r\nLWPOLYLINE\r\n100\r\nAcDbEntity\r\n  8\r\n") + (i % 2 ? "Roads" : "Contours") +
                    "\r\n100\r\nAcDbPolyline\r\n 90\r\n2\r\n 38\r\n5\r\n 10\r\n" + std::to_string(i % 300) +
                    "\r\n 20\r\n1\r\n 10\r\n2\r\n 20\r\n" + std::to_string(i % 250) + "\r\n";
    const std::string path = scratchPath("_stopped.dxf");
    std::ofstream(path, std::ios::binary) << drawingAround(entities);
    int asked = 0;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(DxfReader::readDxfFile(path, d, [&asked] { return ++asked == 10; }));
    const std::string printed = testing::internal::GetCapturedStdout();
    std::remove(path.c_str());
    EXPECT_EQ(asked, 10);
    EXPECT_EQ(printed, "Reading file.\nReading the DXF file '" + path +
                           "' is left unfinished: the program is quitting\n");
    EXPECT_EQ(d.dxfEntityCount, before.dxfEntityCount);
    EXPECT_TRUE(d.dxfPolylines == before.dxfPolylines);
    EXPECT_EQ(d.dxfLayerEntities, before.dxfLayerEntities);
    EXPECT_EQ(d.dxfEntityLayer, before.dxfEntityLayer);
    EXPECT_EQ(d.dxfLayerVisible, before.dxfLayerVisible);
    EXPECT_EQ(d.sceneBoundsMin, before.sceneBoundsMin);
    EXPECT_EQ(d.sceneBoundsMax, before.sceneBoundsMax);
}
