#include "gui/DxfReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <map>
#include <vector>
#include <unistd.h>

using Kelm::DxfDrawing;
using Kelm::DxfReader;
using Kelm::Vector;

namespace
{

// Group code and value lines of a drawing; the header's extents run from (-100, -50, 0) to
// (400, 300, 50).
std::string drawing(std::initializer_list<const char*> entityLines, const char* lineEnd = "\r\n")
{
    std::string text;
    const auto add = [&](const char* line) { text += std::string(line) + lineEnd; };
    for (const char* line : {"  0", "SECTION", "  2", "HEADER", "  9", "$EXTMIN", " 10", "-100", " 20", "-50", " 30",
                             "0", "  9", "$EXTMAX", " 10", "400", " 20", "300", " 30", "50", "  0", "ENDSEC", "  0",
                             "SECTION", "  2", "ENTITIES"})
        add(line);
    for (const char* line : entityLines)
        add(line);
    add("  0");
    add("EOF");
    return text;
}

#define LW_HEADER(layer) "  0", "LWPOLYLINE", "100", "AcDbEntity", "  8", layer, "100", "AcDbPolyline"
#define VERTEX3(x, y, z) "  0", "VERTEX", "100", "AcDb3dPolylineVertex", " 10", x, " 20", y, " 30", z

// A file of the running test's own, so that tests run side by side do not share it.
std::string scratchPath(const char* suffix)
{
    return testing::TempDir() + "dxf_" + testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
           std::to_string(::getpid()) + suffix;
}

DxfDrawing read(const std::string& text)
{
    const std::string path = scratchPath(".dxf");
    std::ofstream(path, std::ios::binary) << text;
    DxfDrawing result;
    testing::internal::CaptureStdout();
    DxfReader::readDxfFile(path, result);
    testing::internal::GetCapturedStdout();
    std::remove(path.c_str());
    return result;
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
    testing::internal::CaptureStdout();
    DxfReader::readDxfFile(path, d);
    const std::string out = testing::internal::GetCapturedStdout();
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
    testing::internal::CaptureStdout();
    DxfReader::readDxfFile(path, d);
    (void)testing::internal::GetCapturedStdout();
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
