#include "camera/Camera.h"
#include "camera/CameraStandardEZNav.h"
#include "core/KelmGLTestSupport.h"
#include "core/EngineViewTestSupport.h"
#include "core/KeyboardTestSupport.h"
#include "core/ManagerWindowing.h"
#include "core/ScratchDirectory.h"
#include "core/ScreenshotTestSupport.h"
#include "core/VectorTestSupport.h"
#include "gl/TexDataShared.h"
#include "model/MGLQuad.h"
#include "model/Model.h"
#include "model/MGLSkyBox.h"
#include "scene/WOSkyBox.h"
#include "scene/WorldContainer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

namespace Kelm
{
namespace
{

// A strip of six faces, 16 texels each, in the order the box takes them: y = +s red, x = +s green,
// y = -s blue, x = -s yellow, z = -s magenta, z = +s cyan.
constexpr std::array<std::array<std::uint8_t, 3>, 6> faceColors = {
    {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {255, 0, 255}, {0, 255, 255}}};

void writeStrip(const std::string& path)
{
    SDL_Surface* strip = SDL_CreateRGBSurfaceWithFormat(0, 96, 16, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(strip, nullptr);
    for (int f = 0; f < 6; ++f)
    {
        const SDL_Rect face{16 * f, 0, 16, 16};
        const auto& c = faceColors[static_cast<std::size_t>(f)];
        SDL_FillRect(strip, &face, SDL_MapRGBA(strip->format, c[0], c[1], c[2], 255));
    }
    ASSERT_EQ(SDL_SaveBMP(strip, path.c_str()), 0);
    SDL_FreeSurface(strip);
}

bool isColor(const test::Rgb& p, const std::array<std::uint8_t, 3>& c)
{
    for (std::size_t i = 0; i < 3; ++i)
        if (std::abs(p[i] - c[i]) > 40)
            return false;
    return true;
}

class SkyBoxView : public test::ScreenshotView
{
protected:
    SkyBoxView() : ScreenshotView(128) {}
};

// The camera stands at (3, -4, 2) and looks along +y, then along +x, then along -y: each time the
// middle of the window shows the face ahead in its colour, the box having moved with the camera. A
// grey quad 10 ahead and to the left is drawn over the box, which writes no depth; depth writes are on
// again after every frame.
TEST_P(SkyBoxView, TheBoxSurroundsTheCameraBehindTheSceneAndLeavesDepthWritesOn)
{
    testing::ScratchDirectory scratch("kelm_sky_box");
    writeStrip(scratch.path("strip.bmp"));
    Camera* cam = &camera();
    const Vector eye(3, -4, 2);
    cam->setPosition(eye);
    cam->setCameraLookAtPoint(eye + Vector(0, 1, 0));

    ::testing::internal::CaptureStdout();
    WOSkyBox* box = WOSkyBox::New(scratch.path("strip.bmp"), &cam);
    WO* quad = WO::New();
    quad->setModel(new MGLQuad(quad, XZ, 2, 2, Vector(0.5f, 0.5f, 0.5f), false, true, false));
    quad->setPosition(eye + Vector(-3, 10, 0));
    const std::string built = ::testing::internal::GetCapturedStdout();
    view->getWorldContainer()->push_back(box);
    view->getWorldContainer()->push_back(quad);

    const std::vector<Vector> looks = {{0, 1, 0}, {1, 0, 0}, {0, -1, 0}};
    std::vector<test::Screenshot> shots;
    std::vector<GLboolean> depthWrites;
    std::pair<int, int> quadPixel;
    // The strip is read on a loading thread: the shots start once it has arrived.
    const auto stripLoaded = [box] { return box->getModel()->getSkin(0).getTextures().front().getTexDataShared()->isLoaded; };
    int firstShot = 0;
    view->onFrame = [&](test::EngineTestView& v) {
        GLboolean writes = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
        depthWrites.push_back(writes);
        if (firstShot == 0 && stripLoaded())
            firstShot = v.frames + 3;
        if (v.frames > 2000)
            v.kelmShutdownEngine();
        if (firstShot == 0 || v.frames < firstShot || (v.frames - firstShot) % 3 != 0)
            return;
        if (std::optional<test::Screenshot> shot = test::screenshotWindow(ManagerWindowing::getWindow()))
            shots.push_back(std::move(*shot));
        if (shots.size() == 1)
            quadPixel = test::pixelOf(*cam, eye + Vector(-3, 10, 0), size, size);
        const std::size_t next = shots.size();
        if (next < looks.size())
            cam->setCameraLookAtPoint(eye + looks[next]);
        else
            v.kelmShutdownEngine();
    };
    const std::string printed = runLoop();
    ASSERT_EQ(shots.size(), looks.size()) << printed;

    // The model stands where the camera does.
    test::expectNear(box->getModel()->getPosition(), eye);
    const std::size_t faceAhead[] = {0, 1, 2};
    for (std::size_t i = 0; i < shots.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(isColor(shots[i].at(size / 2, size / 2), faceColors[faceAhead[i]]));
    }
    // Seen along +y the quad lies left of the middle, over the red face.
    EXPECT_LT(quadPixel.first, size / 2 - 10);
    EXPECT_FALSE(isColor(shots[0].at(quadPixel.first, quadPixel.second), faceColors[0]));
    EXPECT_FALSE(test::isBackground(shots[0].at(quadPixel.first, quadPixel.second)));
    for (const GLboolean writes : depthWrites)
        EXPECT_EQ(writes, GL_TRUE);

    EXPECT_FALSE(test::hasGLErrorLines(built + printed)) << built << printed;
}

INSTANTIATE_TEST_SUITE_P(GLPaths, SkyBoxView, ::testing::ValuesIn(test::glPaths));

// ---- Keys and orientation ------------------------------------------------------------------------

// A sky box of several strips, made as the list form of its creation makes it.
class StripsSkyBox : public WOSkyBox
{
public:
    static StripsSkyBox* New(const std::vector<std::string>& paths, Camera** camera)
    {
        auto* box = new StripsSkyBox();
        box->onCreate(paths, camera, 5);
        return box;
    }
};

class SkyBoxObject : public test::RenderingOnGLPath
{
protected:
    SkyBoxObject() : RenderingOnGLPath("2.1") {}

    void SetUp() override
    {
        RenderingOnGLPath::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        (void)test::captured([&] {
            cam = std::make_unique<CameraStandardEZNav>(nullptr, nullptr);
            camPlace = cam.get();
            box.reset(StripsSkyBox::New({"a.png", "b.png", "c.png"}, &camPlace));
        });
    }
    void TearDown() override
    {
        box.reset();
        cam.reset();
        RenderingOnGLPath::TearDown();
    }
    Vector column(std::size_t c) const
    {
        const Mat4& m = box->getModel()->getDisplayMatrix();
        return {m.at(c, 0), m.at(c, 1), m.at(c, 2)};
    }

    std::unique_ptr<Camera> cam;
    Camera* camPlace = nullptr;
    std::unique_ptr<WOSkyBox> box;
};

TEST_F(SkyBoxObject, ArrowKeysStepThroughTheSkinsWrappingAtBothEnds)
{
    EXPECT_EQ(box->getLabel(), "Skybox");
    EXPECT_EQ(box->renderOrderClass, 1);
    EXPECT_FALSE(box->useFrustumCulling);
    const struct
    {
        SDL_Keycode key;
        std::size_t skin;
    } steps[] = {{SDLK_RIGHT, 1}, {SDLK_UP, 2}, {SDLK_RIGHT, 0}, {SDLK_LEFT, 2}, {SDLK_DOWN, 1}, {SDLK_a, 1}};
    for (const auto& step : steps)
    {
        const std::string printed = test::captured([&] { box->onKeyDown(test::keyDown(step.key)); });
        EXPECT_EQ(printed, "");
        EXPECT_EQ(box->getModel()->getCurrentSkinIndex(0), step.skin) << SDL_GetKeyName(step.key);
    }
}

TEST_F(SkyBoxObject, FollowsTheCameraAndTurnsOnlyWhenItsUpAxisMovesByAThousandthOrMore)
{
    cam->setCameraAxisOfHorizontalRotationViaMouseMotion(Vector(0, 0, 1));
    (void)test::captured([&] { box.reset(StripsSkyBox::New({"a.png"}, &camPlace)); });
    EXPECT_EQ(box->getUpAxis(), Vector(0, 0, 1));
    cam->setPosition(Vector(7, -2, 4));
    box->getModel()->setDisplayMatrix(Mat4({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}));
    box->onUpdateWO();
    EXPECT_EQ(box->getModel()->getPosition(), Vector(7, -2, 4));
    // Its up axis was set at creation: the display matrix is left alone.
    EXPECT_EQ(column(0), Vector(2, 0, 0));

    // Up along y: third column (0, 1, 0); second (0, 1, 0) x (1, 0, 0) = (0, 0, -1); first
    // (0, 0, -1) x (0, 1, 0) = (1, 0, 0).
    cam->setCameraAxisOfHorizontalRotationViaMouseMotion(Vector(0, 1, 0));
    box->onUpdateWO();
    test::expectNear(column(0), {1, 0, 0});
    test::expectNear(column(1), {0, 0, -1});
    test::expectNear(column(2), {0, 1, 0});
    cam->setCameraAxisOfHorizontalRotationViaMouseMotion(Vector(0, 1, 0.0009f));
    box->onUpdateWO();
    EXPECT_EQ(box->getUpAxis(), Vector(0, 1, 0));
    // Up along x: x (1, 0, 0) is 0, so the first two columns are 0.
    cam->setCameraAxisOfHorizontalRotationViaMouseMotion(Vector(1, 0, 0));
    box->onUpdateWO();
    EXPECT_EQ(column(0), Vector(0, 0, 0));
    EXPECT_EQ(column(1), Vector(0, 0, 0));
    EXPECT_EQ(column(2), Vector(1, 0, 0));
}

} // namespace
} // namespace Kelm
