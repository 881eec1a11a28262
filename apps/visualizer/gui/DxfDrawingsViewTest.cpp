#include "camera/Camera.h"
#include "core/EngineViewTestSupport.h"
#include "core/KelmGLTestSupport.h"
#include "core/KelmTestSupport.h"
#include "core/ManagerWindowing.h"
#include "core/ScreenshotTestSupport.h"
#include "core/VectorTestSupport.h"
#include "gui/WOImGui.h"
#include "view/VuTovkTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace Kelm
{
namespace
{

// A drawing of the entities' text inside extents of 0 to 100 each way, or of the values given.
std::string drawingOf(const std::string& entities, const std::string& low = "0", const std::string& high = "100")
{
    return "0\r\nSECTION\r\n2\r\nHEADER\r\n9\r\n$EXTMIN\r\n10\r\n" + low + "\r\n20\r\n" + low + "\r\n30\r\n" + low +
           "\r\n9\r\n$EXTMAX\r\n10\r\n" + high + "\r\n20\r\n" + high + "\r\n30\r\n" + high +
           "\r\n0\r\nENDSEC\r\n0\r\nSECTION\r\n2\r\nENTITIES\r\n" + entities + "0\r\nENDSEC\r\n0\r\nEOF\r\n";
}

// One contour line from x 0 to 100 at the height.
std::string contourLine(int y, int height)
{
    const std::string ys = std::to_string(y);
    return "0\r\nLWPOLYLINE\r\n100\r\nAcDbEntity\r\n8\r\nContours\r\n100\r\nAcDbPolyline\r\n90\r\n2\r\n38\r\n" +
           std::to_string(height) + "\r\n10\r\n0\r\n20\r\n" + ys + "\r\n10\r\n100\r\n20\r\n" + ys + "\r\n";
}

std::string contour(int y, int height) { return drawingOf(contourLine(y, height)); }

bool terrainGreen(const test::Rgb& p) { return p[1] > 2 * std::max(p[0], p[2]) + 10; }

struct DrawnOverTerrain
{
    std::string printed;
    std::size_t lines = 0;
    std::vector<std::pair<Vector, Vector>> boundsAfterEachRead;
    // The camera's orthographic extents across and along the screen, and its position.
    Vector frustumExtents;
    Vector cameraPosition;
    std::vector<std::pair<int, int>> pixels;
    std::vector<bool> covered;
};

// Reads the drawings one a frame over a flat green terrain seen from above, in perspective or, with
// topDown, through the orthographic switch after the reads; then finds for each world point whether
// a line covers the terrain near its pixel.
DrawnOverTerrain drawOverTerrain(const char* glPath, const std::vector<std::string>& files,
                                 const std::vector<Vector>& points, bool topDown = false)
{
    constexpr int size = 400;
    DrawnOverTerrain drawn;
    auto view = test::newBareScreenshotVuTovk(glPath, size, size, {"{vugs=1}"}, drawn.printed);
    if (view == nullptr)
        return drawn;
    test::FramedVuTovk& v = *view;

    std::optional<test::Screenshot> shot;
    constexpr int firstRead = 3;
    const int screenshotFrame = firstRead + static_cast<int>(files.size()) + 4;
    v.onFrame = [&](test::FramedVuTovk&) {
        if (v.frames == 2)
        {
            v.guiRoot->isVisible = false;
            GLViewVuTovk::TerrainRows ground;
            for (double y = -400; y <= 400; y += 200)
            {
                auto& row = ground.emplace_back();
                for (double x = -400; x <= 400; x += 200)
                    row.push_back({x, y, 0});
            }
            v.setTerrain3D(ground);
            v.getCamera()->setPosition(Vector(0, -1, 400));
            v.getCamera()->setCameraLookAtPoint(Vector(0, 0, 0));
        }
        else if (v.frames >= firstRead && v.frames < firstRead + static_cast<int>(files.size()))
        {
            v.readDxfFile(files[static_cast<std::size_t>(v.frames - firstRead)]);
            drawn.lines = v.dxfPolylineWOs.size();
            drawn.boundsAfterEachRead.emplace_back(v.sceneBoundsMin, v.sceneBoundsMax);
        }
        else if (topDown && v.frames == firstRead + static_cast<int>(files.size()))
        {
            v.setOrthographicProjection();
        }
        else if (v.frames == screenshotFrame)
        {
            shot = test::screenshotWindow(ManagerWindowing::getWindow());
            drawn.frustumExtents = v.getCamera()->getCameraOrthographicFrustumExtents();
            drawn.cameraPosition = v.getCamera()->getPosition();
            for (const Vector& point : points)
                drawn.pixels.push_back(test::pixelOf(*v.getCamera(), point, size, size));
            v.kelmShutdownEngine();
        }
        else if (v.frames > 200)
        {
            v.kelmShutdownEngine();
        }
    };
    drawn.printed += test::runAndDelete(view);
    if (!shot)
        return drawn;
    for (const auto& [px, py] : drawn.pixels)
    {
        bool covered = false;
        if (px >= 3 && px < size - 3 && py >= 3 && py < size - 3)
            for (int dy = -3; dy <= 3 && !covered; ++dy)
                for (int dx = -3; dx <= 3 && !covered; ++dx)
                    covered = !terrainGreen(shot->at(px + dx, py + dy));
        drawn.covered.push_back(covered);
    }
    return drawn;
}

class DxfDrawingsView : public test::InScratchWorkDirectory, public ::testing::WithParamInterface<const char*>
{
protected:
    DxfDrawingsView() : InScratchWorkDirectory("varlo_dxf_drawings") {}

    void SetUp() override
    {
        InScratchWorkDirectory::SetUp();
        if (!test::haveDisplay())
            GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
    }
};

// Three drawings read one after the other over a flat green terrain, seen from above: the lines of
// all three cover the terrain after the third read, the first's too. They are centred together:
// y 10, 50 and 90 land at -40, 0 and 40, at heights 20, 60 and 100.
TEST_P(DxfDrawingsView, AThirdDrawingKeepsTheLinesOfTheFirstTwo)
{
    std::ofstream("first.dxf", std::ios::binary) << contour(10, 20);
    std::ofstream("second.dxf", std::ios::binary) << contour(50, 60);
    std::ofstream("third.dxf", std::ios::binary) << contour(90, 100);
    // Where each drawing's line shows, at x -30 and 30.
    const std::array<Vector, 3> lineAt = {Vector(0, -40, 20), Vector(0, 0, 60), Vector(0, 40, 100)};
    std::vector<Vector> points;
    for (const Vector& line : lineAt)
        for (const float x : {-30.0f, 30.0f})
            points.emplace_back(x, line.y, line.z);
    const DrawnOverTerrain drawn = drawOverTerrain(GetParam(), {"first.dxf", "second.dxf", "third.dxf"}, points);
    ASSERT_EQ(drawn.covered.size(), 6u) << drawn.printed;
    EXPECT_EQ(drawn.lines, 3u);

    const char* const names[] = {"first", "second", "third"};
    for (std::size_t i = 0; i < drawn.covered.size(); ++i)
        EXPECT_TRUE(drawn.covered[i]) << names[i / 2] << " drawing, pixel " << drawn.pixels[i].first << " "
                                      << drawn.pixels[i].second;
    EXPECT_FALSE(test::hasGLErrorLines(drawn.printed)) << drawn.printed;
}

// A 3D contour with a NaN x, an infinite y and a height beyond a float beside an LWPOLYLINE: the
// finite points span x 0 to 100 and y 10 to 50 and are centred by them, so the contour at y 10,
// height 20, shows at y -20 and the LWPOLYLINE at y 50, height 60, at y 20.
TEST_P(DxfDrawingsView, PointsThatAreNotFiniteAreLeftOutAndTheRestIsCentredAndDrawn)
{
    std::string survey = "0\r\nPOLYLINE\r\n100\r\nAcDbEntity\r\n8\r\nSurvey\r\n100\r\nAcDb3dPolyline\r\n";
    for (const char* const xyz : {"0\r\n20\r\n10\r\n30\r\n20", "NaN\r\n20\r\n10\r\n30\r\n20",
                                  "50\r\n20\r\ninf\r\n30\r\n20", "50\r\n20\r\n10\r\n30\r\n1e39",
                                  "100\r\n20\r\n10\r\n30\r\n20"})
        survey += std::string("0\r\nVERTEX\r\n100\r\nAcDb3dPolylineVertex\r\n10\r\n") + xyz + "\r\n";
    std::ofstream("survey.dxf", std::ios::binary) << drawingOf(survey + "0\r\nSEQEND\r\n" + contourLine(50, 60));
    // The last point, on the ground between the lines (off the origin, where the glide-slope scene
    // has objects of its own), shows the terrain.
    const std::vector<Vector> points = {Vector(-30, -20, 20), Vector(30, -20, 20), Vector(-30, 20, 60),
                                        Vector(30, 20, 60), Vector(-30, 0, 0)};
    const DrawnOverTerrain drawn = drawOverTerrain(GetParam(), {"survey.dxf"}, points);
    ASSERT_EQ(drawn.covered.size(), points.size()) << drawn.printed;
    EXPECT_EQ(drawn.lines, 2u);
    for (std::size_t i = 0; i < points.size(); ++i)
        EXPECT_EQ(drawn.covered[i], i + 1 < points.size())
            << "point " << i << ", pixel " << drawn.pixels[i].first << " " << drawn.pixels[i].second;
    EXPECT_NE(drawn.printed.find("ERROR: 3 points of the DXF file 'survey.dxf' have a coordinate that is not a "
                                 "finite float"),
              std::string::npos)
        << drawn.printed;
    EXPECT_FALSE(test::hasGLErrorLines(drawn.printed)) << drawn.printed;
}

// A survey of which nothing was measured (NaN extents, a NaN elevation, NaN and infinite vertices)
// read before a good drawing and again after it: the scene bounds stay zero, then those of the good
// drawing, and the top-down switch fits them. The good one's contours at y 20 (height 10) and y 80
// (height 30), x 0 to 100, are centred on (50, 50); the glide-slope switch shows 1.1 times their 100
// by 60 about the origin, 110 by 66 on 400 by 400 pixels, so a world point (x, y) lands on pixel
// (200 + x / 55 * 200, 200 - y / 33 * 200).
TEST_P(DxfDrawingsView, ADrawingWithoutAFinitePointLeavesTheBoundsAndTheTopDownFitAsTheyWere)
{
    std::string nothing = "0\r\nPOLYLINE\r\n100\r\nAcDbEntity\r\n8\r\nSurvey\r\n100\r\nAcDb3dPolyline\r\n";
    for (const char* const xyz : {"NaN\r\n20\r\n10\r\n30\r\n20", "50\r\n20\r\ninf\r\n30\r\nNaN"})
        nothing += std::string("0\r\nVERTEX\r\n100\r\nAcDb3dPolylineVertex\r\n10\r\n") + xyz + "\r\n";
    nothing += "0\r\nSEQEND\r\n";
    std::string nanElevation = contourLine(50, 0);
    nanElevation.replace(nanElevation.find("38\r\n0\r\n"), 7, "38\r\nNaN\r\n");
    std::ofstream("nothing.dxf", std::ios::binary) << drawingOf(nothing + nanElevation, "NaN", "NaN");
    std::ofstream("good.dxf", std::ios::binary) << drawingOf(contourLine(20, 10) + contourLine(80, 30));

    // On each line at x -30 and 30, and the ground between them off the glide-slope scene's origin.
    const std::vector<Vector> points = {Vector(-30, -30, 10), Vector(30, -30, 10), Vector(-30, 30, 30),
                                        Vector(30, 30, 30), Vector(-30, 0, 0)};
    const DrawnOverTerrain drawn =
        drawOverTerrain(GetParam(), {"nothing.dxf", "good.dxf", "nothing.dxf"}, points, true);
    ASSERT_EQ(drawn.covered.size(), points.size()) << drawn.printed;
    const std::pair<Vector, Vector> none{Vector(0, 0, 0), Vector(0, 0, 0)};
    const std::pair<Vector, Vector> good{Vector(0, 20, 10), Vector(100, 80, 30)};
    EXPECT_EQ(drawn.boundsAfterEachRead, (std::vector<std::pair<Vector, Vector>>{none, good, good}));
    EXPECT_EQ(drawn.lines, 6u);

    test::expectNear(drawn.cameraPosition, Vector(0, 0, 100), 1e-3f);
    EXPECT_NEAR(drawn.frustumExtents.y, 110, 1e-3);
    EXPECT_NEAR(drawn.frustumExtents.z, 66, 1e-3);
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(drawn.pixels[i].first, 200 + points[i].x / 55 * 200, 1.0);
        EXPECT_NEAR(drawn.pixels[i].second, 200 - points[i].y / 33 * 200, 1.0);
        EXPECT_EQ(drawn.covered[i], i + 1 < points.size());
    }
    EXPECT_EQ(test::occurrences(drawn.printed, "ERROR: the DXF file 'nothing.dxf' gives no point to draw; the scene "
                                               "bounds stay as they were\n"),
              2u)
        << drawn.printed;
    EXPECT_FALSE(test::hasGLErrorLines(drawn.printed)) << drawn.printed;
}

INSTANTIATE_TEST_SUITE_P(GLPaths, DxfDrawingsView, ::testing::ValuesIn(test::glPaths));

} // namespace
} // namespace Kelm
