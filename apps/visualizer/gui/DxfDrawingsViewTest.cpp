#include "camera/Camera.h"
#include "core/EngineViewTestSupport.h"
#include "core/KelmGLTestSupport.h"
#include "core/KelmTestSupport.h"
#include "core/ManagerWindowing.h"
#include "core/ScreenshotTestSupport.h"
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

// One contour line from x 0 to 100 at the height, inside extents of 0 to 100 each way.
std::string contour(int y, int height)
{
    const std::string ys = std::to_string(y);
    return "0\r\nSECTION\r\n2\r\nHEADER\r\n9\r\n$EXTMIN\r\n10\r\n0\r\n20\r\n0\r\n30\r\n0\r\n9\r\n$EXTMAX\r\n10\r\n100\r\n"
           "20\r\n100\r\n30\r\n100\r\n0\r\nENDSEC\r\n0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nLWPOLYLINE\r\n100\r\n"
           "AcDbEntity\r\n8\r\nContours\r\n100\r\nAcDbPolyline\r\n90\r\n2\r\n38\r\n" +
           std::to_string(height) + "\r\n10\r\n0\r\n20\r\n" + ys + "\r\n10\r\n100\r\n20\r\n" + ys +
           "\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n";
}

bool terrainGreen(const test::Rgb& p) { return p[1] > 2 * std::max(p[0], p[2]) + 10; }

class DxfDrawingsView : public test::InScratchWorkDirectory, public ::testing::WithParamInterface<const char*>
{
protected:
    DxfDrawingsView() : InScratchWorkDirectory("varlo_dxf_drawings") {}
};

// Three drawings read one after the other over a flat green terrain, seen from above: the lines of
// all three cover the terrain after the third read, the first's too. They are centred together:
// y 10, 50 and 90 land at -40, 0 and 40, at heights 20, 60 and 100.
TEST_P(DxfDrawingsView, AThirdDrawingKeepsTheLinesOfTheFirstTwo)
{
    if (!test::haveDisplay())
        GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
    constexpr int size = 400;
    std::ofstream("first.dxf", std::ios::binary) << contour(10, 20);
    std::ofstream("second.dxf", std::ios::binary) << contour(50, 60);
    std::ofstream("third.dxf", std::ios::binary) << contour(90, 100);
    std::string startUp;
    auto view = test::newBareScreenshotVuTovk(GetParam(), size, size, {"{vugs=1}"}, startUp);
    ASSERT_NE(view, nullptr) << startUp;
    test::FramedVuTovk& v = *view;

    std::optional<test::Screenshot> shot;
    std::size_t lines = 0;
    // Where each drawing's line shows, at x -30 and 30, by the camera of the screenshot.
    const std::array<Vector, 3> lineAt = {Vector(0, -40, 20), Vector(0, 0, 60), Vector(0, 40, 100)};
    std::vector<std::pair<int, int>> pixels;
    v.onFrame = [&](test::FramedVuTovk&) {
        switch (v.frames)
        {
        case 2:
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
            break;
        }
        case 3:
            v.readDxfFile("first.dxf");
            break;
        case 4:
            v.readDxfFile("second.dxf");
            break;
        case 5:
            v.readDxfFile("third.dxf");
            lines = v.dxfPolylineWOs.size();
            break;
        case 10:
        {
            shot = test::screenshotWindow(ManagerWindowing::getWindow());
            for (const Vector& line : lineAt)
                for (const float x : {-30.0f, 30.0f})
                    pixels.push_back(test::pixelOf(*v.getCamera(), Vector(x, line.y, line.z), size, size));
            v.kelmShutdownEngine();
            break;
        }
        default:
            if (v.frames > 200)
                v.kelmShutdownEngine();
        }
    };
    const std::string printed = test::runAndDelete(view);
    ASSERT_TRUE(shot) << printed;
    EXPECT_EQ(lines, 3u);

    const char* const names[] = {"first", "second", "third"};
    ASSERT_EQ(pixels.size(), 6u);
    for (std::size_t i = 0; i < pixels.size(); ++i)
    {
        const auto [px, py] = pixels[i];
        ASSERT_TRUE(px >= 3 && px < size - 3 && py >= 3 && py < size - 3) << names[i / 2];
        bool covered = false;
        for (int dy = -3; dy <= 3 && !covered; ++dy)
            for (int dx = -3; dx <= 3 && !covered; ++dx)
                covered = !terrainGreen(shot->at(px + dx, py + dy));
        EXPECT_TRUE(covered) << names[i / 2] << " drawing, pixel " << px << " " << py;
    }
    EXPECT_FALSE(test::hasGLErrorLines(printed)) << printed;
}

INSTANTIATE_TEST_SUITE_P(GLPaths, DxfDrawingsView, ::testing::ValuesIn(test::glPaths));

} // namespace
} // namespace Kelm
