#include "camera/Camera.h"
#include "core/EngineViewTestSupport.h"
#include "core/ManagerWindowing.h"
#include "core/ScreenshotTestSupport.h"
#include "gui/WOImGuiOrtho.h"
#include "messages/CatalogTestSupport.h"
#include "messages/NetMsgSetPlaneTexture.h"
#include "messages/NetMsgVuGSInit.h"
#include "messages/NetMsgVuGSTerrain3D.h"
#include "view/VuTovkTestSupport.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace Kelm
{
namespace
{

bool greenest(const test::Rgb& p) { return p[1] > p[0] && p[1] > p[2]; }
bool redDominates(const test::Rgb& p) { return p[0] > p[1] + 60 && p[0] > p[2] + 60; }
// Lit by ambient light alone a green surface may be dark: its green is what shows.
bool greenDominates(const test::Rgb& p) { return p[1] > 2 * std::max(p[0], p[2]) + 10; }
std::string text(const test::Rgb& p)
{
    return std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]);
}

// Where a window of the GUI stands, and a point of its title bar clear of the title text.
struct WindowPlace
{
    bool drawn = false;
    int titleX = 0;
    int titleY = 0;
};

WindowPlace placeOf(const char* name)
{
    const ImGuiWindow* window = ImGui::FindWindowByName(name);
    if (window == nullptr || !window->WasActive)
        return {};
    return {true, static_cast<int>(window->Pos.x + 3), static_cast<int>(window->Pos.y + 3)};
}

class GlideSlopeSceneView : public catalog_test::RegisteredCatalog, public ::testing::WithParamInterface<const char*>
{
};

// The full scene, then a red picture of 2 x 2 pixels on the image plane, the application windows,
// glide-slope mode and a flat terrain, each screenshot taken a few frames after the models arrived.
TEST_P(GlideSlopeSceneView, RedPlaneWindowsAndGreenFlatTerrain)
{
    if (!test::haveDisplay())
        GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
    constexpr int size = 512;
    const std::vector<std::string> args = test::sceneScreenshotArgs(GetParam(), size);
    ::testing::internal::CaptureStdout();
    auto view = test::FramedVuTovk::New(args);
    const std::string startUp = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ManagerWindowing::windowExists()) << startUp;
    ASSERT_TRUE(test::prepareWindowForScreenshots(ManagerWindowing::getWindow()));
    test::FramedVuTovk& v = *view;

    const auto everyModelHasArrived = [&] {
        for (std::size_t i = 0; i < v.getWorldContainer()->size(); ++i)
            if (!GLViewVuTovk::modelsHaveArrived(*v.getWorldContainer()->at(i)))
                return false;
        return true;
    };
    const auto shoot = [] { return test::screenshotWindow(ManagerWindowing::getWindow()); };
    std::optional<test::Screenshot> before, plane, terrain;
    WindowPlace lab, cursor, glideSlope;
    std::pair<int, int> onPlane;
    int stage = 0;
    int settledAt = -1;
    v.onFrame = [&](test::FramedVuTovk&) {
        if (v.frames > 900)
            v.kelmShutdownEngine();
        if (settledAt < 0 && everyModelHasArrived())
            settledAt = v.frames;
        if (settledAt < 0 || v.frames < settledAt + 5)
            return;
        settledAt = -1;
        switch (stage)
        {
        case 0:
        {
            before = shoot();
            NetMsgSetPlaneTexture picture;
            picture.width = 2;
            picture.height = 2;
            for (int pixel = 0; pixel < 4; ++pixel)
                picture.pixels.insert(picture.pixels.end(), {255, 0, 0, 255});
            picture.onMessageArrived();
            break;
        }
        case 1:
        {
            plane = shoot();
            onPlane = test::pixelOf(*v.getCamera(), Vector(-30, 30, 0), size, size);
            NetMsgVuGSInit init;
            init.onMessageArrived();
            v.vugsMode = true;
            v.varloMode = true;
            v.orthoWindowShown = true;
            v.orthoWindow->cursorText = "Cursor Position: 1 2";
            // Flat ground at 0 from -400 to 400 each way, looked at from above (100, 100).
            NetMsgVuGSTerrain3D ground;
            for (double y = -400; y <= 400; y += 200)
            {
                auto& row = ground.terrain.emplace_back();
                for (double x = -400; x <= 400; x += 200)
                    row.push_back({x, y, 0});
            }
            ground.onMessageArrived();
            v.getCamera()->setPosition(Vector(100, 99, 400));
            v.getCamera()->setCameraLookAtPoint(Vector(100, 100, 0));
            break;
        }
        case 2:
            // Apart and clear of the middle, so that each title bar and the terrain show.
            ImGui::SetWindowPos("VuGS", ImVec2(40, 300));
            ImGui::SetWindowPos("Varlo", ImVec2(330, 300));
            ImGui::SetWindowPos("Cursor Position", ImVec2(330, 200));
            break;
        default:
            terrain = shoot();
            lab = placeOf("Varlo");
            cursor = placeOf("Cursor Position");
            glideSlope = placeOf("VuGS");
            v.kelmShutdownEngine();
        }
        ++stage;
    };
    ::testing::internal::CaptureStdout();
    (void)v.runMainLoop();
    const std::string printed = ::testing::internal::GetCapturedStdout();
    v.onFrame = nullptr;
    ASSERT_TRUE(before && plane && terrain) << printed;

    // The red plane in place of the grass, inside its 100 by 100 beside the runway.
    EXPECT_FALSE(v.ground->isVisible);
    EXPECT_FALSE(v.editorGround->isVisible);
    EXPECT_TRUE(v.imagePlane->isVisible);
    const auto [gx, gy] = onPlane;
    ASSERT_TRUE(gx >= 0 && gx < size && gy >= 0 && gy < size);
    EXPECT_TRUE(greenest(before->at(gx, gy))) << "grass: " << text(before->at(gx, gy));
    EXPECT_FALSE(greenest(plane->at(gx, gy))) << "the ground is hidden: " << text(plane->at(gx, gy));
    EXPECT_TRUE(redDominates(plane->at(gx, gy))) << text(plane->at(gx, gy));

    // Each window draws its title bar, in the title colour of the focused window or of the others.
    for (const auto& [name, place] : {std::pair{"Varlo", lab}, std::pair{"Cursor Position", cursor},
                                      std::pair{"VuGS", glideSlope}})
    {
        ASSERT_TRUE(place.drawn) << name;
        ASSERT_TRUE(place.titleX < size && place.titleY < size) << name;
        const test::Rgb title = terrain->at(place.titleX, place.titleY);
        EXPECT_TRUE(title == (test::Rgb{10, 10, 10}) || title == (test::Rgb{41, 74, 122})) << name << ": " << text(title);
    }

    // The flat terrain is green at the middle of the window.
    const test::Rgb middle = terrain->at(size / 2, size / 2);
    EXPECT_TRUE(greenDominates(middle)) << text(middle);
    EXPECT_EQ(printed.find("GL ERROR"), std::string::npos) << printed;
    ::testing::internal::CaptureStdout();
    view.reset();
    (void)::testing::internal::GetCapturedStdout();
}

INSTANTIATE_TEST_SUITE_P(GLPaths, GlideSlopeSceneView, ::testing::ValuesIn(test::glPaths));

} // namespace
} // namespace Kelm
