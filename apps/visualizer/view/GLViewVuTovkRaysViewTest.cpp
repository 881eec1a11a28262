#include "camera/Camera.h"
#include "core/EngineViewTestSupport.h"
#include "core/ManagerWindowing.h"
#include "core/ScreenshotTestSupport.h"
#include "messages/NetMsgAddFlightPathSegment.h"
#include "messages/NetMsgCurrentScattererSelected.h"
#include "messages/NetMsgSweepFlightPathReflections.h"
#include "messages/NetMsgUnobstructedRays.h"
#include "messages/NetMsgUpdateInWorldScatterers.h"
#include "model/Model.h"
#include "model/ModelDataShared.h"
#include "model/ModelMesh.h"
#include "model/ModelMeshDataShared.h"
#include "model/ModelMeshRenderData.h"
#include "scene/WOLight.h"
#include "view/VuTovkTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <optional>
#include <string>
#include <vector>

namespace Kelm
{
namespace
{

using Rgba = std::array<int, 4>;

// The colours of the first vertices of the plates' flat render data, read back from the GPU buffer.
std::vector<Rgba> vertexColoursOnTheGPU(WO& plates, std::size_t count)
{
    ModelMeshDataShared& mesh = *plates.getModel()->getModelDataShared()->getMeshes().at(0)->getMeshDataShared();
    ModelMeshRenderData* data = mesh.getModelMeshRenderData(MESH_SHADING_TYPE::mstFLAT, GL_TRIANGLES);
    std::vector<Rgba> colours;
    if (data == nullptr || !data->mapVBODataToClientMemory(GL_READ_ONLY))
        return colours;
    const std::size_t channels = data->numColorChannels == GL_RGBA ? 4 : 3;
    for (std::size_t i = 0; i < count; ++i)
    {
        const unsigned char* c = data->mappedVtx + i * static_cast<std::size_t>(data->vtxStride) + data->colorsOffset;
        colours.push_back({c[0], c[1], c[2], channels == 4 ? c[3] : 255});
    }
    data->unmapVBODataFromClientMemory();
    return colours;
}

// Where any pixel within 3 of the window point is mostly of one channel.
bool showsChannelNear(const test::Screenshot& shot, std::pair<int, int> at, int channel)
{
    const auto [x, y] = at;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
        {
            const test::Rgb& c = shot.at(x + dx, y + dy);
            bool dominant = c[channel] > 60;
            for (int other = 0; other < 3; ++other)
                dominant = dominant && (other == channel || c[channel] > c[other] + 40);
            if (dominant)
                return true;
        }
    return false;
}

class RaysAndRibbonsView : public ::testing::TestWithParam<const char*>
{
};

// From 800 m straight above the origin: the sweep fans out along +x from the clearance array at the
// origin, a ribbon runs along y at x = -150 from red through green to blue, and two plates lie on the
// ground behind the array, where no ray reaches.
TEST_P(RaysAndRibbonsView, BlueFanRibbonColoursAndSelectionInTheVertexBuffer)
{
    if (!test::haveDisplay())
        GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
    constexpr int size = 512;
    test::keepMesaDriverLoaded();
    std::vector<std::string> args = {"varlo-test", "{sharedmultimediapath=" + test::engineDataPath() + "}",
                                     "{localmultimediapath=" + test::localMultimediaPath() + "}",
                                     "{NetServerListenPort=" + std::to_string(test::freeLoopbackPort()) + "}"};
    for (const std::string& a : test::screenshotViewArgs(GetParam(), size))
        args.push_back(a);
    ::testing::internal::CaptureStdout();
    auto view = test::FramedVuTovk::New(args);
    const std::string startUp = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ManagerWindowing::windowExists()) << startUp;
    ASSERT_TRUE(test::prepareWindowForScreenshots(ManagerWindowing::getWindow()));

    Camera& cam = *view->getCamera();
    const auto aimCamera = [&] {
        cam.setPosition(Vector(0, 0, 800));
        cam.setCameraFarClippingPlaneDistance(5000);
        cam.setCameraLookDirection(Vector(0, 0, -1));
        cam.setCameraNormalDirection(Vector(1, 0, 0));
    };
    (void)test::captured([&] {
        WOLight* sun = WOLight::New(kelmColor4f(1.0f, 1.0f, 1.0f, 1.0f), kelmColor4f(1.0f, 1.0f, 1.0f, 1.0f),
                                    kelmColor4f(1.0f, 1.0f, 1.0f, 1.0f), kelmColor4f(0.0f, 0.0f, 0.0f, 1.0f));
        sun->setIsPositional(false);
        // Shining straight down on the ribbon, whose normals are up: a distant light's look direction
        // points towards it, as the fixed-function lights take it.
        sun->rotateAboutGlobalY(-1.5707964f);
        view->getWorldContainer()->push_back(sun);
        view->locClearanceArray = WOAntennaLoc::New({0, 0, 0}, 5);
        view->locClearanceArray->hideRecursively();
        view->getWorldContainer()->push_back(view->locClearanceArray);
    });

    // Rays 0, 17 and 34 at -20, 0 and +20 degrees, 150 m out: 150 (cos 20, sin 20) = (141.0, 51.3);
    // then just inside each end of the ribbon and its middle point.
    const std::vector<Vector> fan = {Vector(141.0f, -51.3f, 0), Vector(150, 0, 0), Vector(141.0f, 51.3f, 0)};
    const std::vector<Vector> ribbonPoints = {Vector(-150, -196, 0), Vector(-150, 0, 0), Vector(-150, 196, 0)};
    std::vector<std::pair<int, int>> fanPixels;
    std::vector<std::pair<int, int>> ribbonPixels;
    std::vector<test::Screenshot> shots;
    std::vector<std::vector<Rgba>> plateColours;
    // The main loop runs with its output captured.
    const auto send = [](NetMsg& msg) { msg.onMessageArrived(); };
    view->onFrame = [&](test::FramedVuTovk& v) {
        aimCamera();
        if (v.frames == 2)
        {
            NetMsgSweepFlightPathReflections sweep;
            sweep.widthDeg = 40;
            send(sweep);
            NetMsgAddFlightPathSegment ribbon;
            ribbon.floats = {-150, -200, 0, -150, 0, 0, -150, 200, 0};
            send(ribbon);
            NetMsgUpdateInWorldScatterers plates;
            // The second scatterer has no plates: its buffers are empty, and selecting it maps nothing.
            plates.scatterers.resize(2);
            plates.scatterers[0].corners = {-400, -50, 0, -380, -50, 0, -380, -30, 0, -400, -30, 0,
                                            -400, 30, 0,  -380, 30,  0, -380, 50,  0, -400, 50,  0};
            plates.scatterers[0].subPlates = {0};
            send(plates);
            NetMsgCurrentScattererSelected select;
            select.scattererIndex = 1;
            send(select);
            select.scattererIndex = 0;
            send(select);
        }
        if (v.frames == 6 || v.frames == 10)
        {
            fanPixels.clear();
            ribbonPixels.clear();
            for (const Vector& p : fan)
                fanPixels.push_back(test::pixelOf(cam, p, size, size));
            for (const Vector& p : ribbonPoints)
                ribbonPixels.push_back(test::pixelOf(cam, p, size, size));
            if (std::optional<test::Screenshot> shot = test::screenshotWindow(ManagerWindowing::getWindow()))
                shots.push_back(std::move(*shot));
            plateColours.push_back(vertexColoursOnTheGPU(*v.scatterers.at(0), 8));
        }
        if (v.frames == 6)
        {
            NetMsgUnobstructedRays rays;
            rays.visible = 0;
            send(rays);
            NetMsgCurrentScattererSelected select;
            select.scattererIndex = 3;
            send(select);
        }
        if (v.frames >= 10)
            v.kelmShutdownEngine();
    };
    ::testing::internal::CaptureStdout();
    (void)view->runMainLoop();
    const std::string printed = ::testing::internal::GetCapturedStdout();
    view->onFrame = nullptr;
    ASSERT_EQ(shots.size(), 2u) << printed;

    constexpr int red = 0;
    constexpr int green = 1;
    constexpr int blue = 2;
    for (std::size_t i = 0; i < fan.size(); ++i)
    {
        EXPECT_TRUE(showsChannelNear(shots[0], fanPixels[i], blue)) << "fan at " << fan[i].x << ", " << fan[i].y;
        EXPECT_FALSE(showsChannelNear(shots[1], fanPixels[i], blue)) << "hidden fan at " << fan[i].x;
    }
    EXPECT_TRUE(showsChannelNear(shots[0], ribbonPixels[0], red));
    EXPECT_TRUE(showsChannelNear(shots[0], ribbonPixels[1], green));
    EXPECT_TRUE(showsChannelNear(shots[0], ribbonPixels[2], blue));

    // Selected: the sub plate green, the unlisted plate red; de-selected: the sub plate's (195, 195,
    // 195, 0) has no channel of 255 and turns white like the other.
    const Rgba r{255, 0, 0, 255};
    const Rgba g{0, 255, 0, 255};
    const Rgba w{255, 255, 255, 255};
    ASSERT_EQ(plateColours.size(), 2u);
    EXPECT_EQ(plateColours[0], (std::vector<Rgba>{g, g, g, g, r, r, r, r}));
    EXPECT_EQ(plateColours[1], (std::vector<Rgba>{w, w, w, w, w, w, w, w}));
    EXPECT_EQ(printed.find("GL ERROR"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("glMapBuffer failed"), std::string::npos) << printed;
    ::testing::internal::CaptureStdout();
    view.reset();
    (void)::testing::internal::GetCapturedStdout();
}

INSTANTIATE_TEST_SUITE_P(GLPaths, RaysAndRibbonsView, ::testing::ValuesIn(test::glPaths));

} // namespace
} // namespace Kelm
