/*
 * Tests the renderer's colour picking: how a mesh index maps to a colour, picking objects by pixel
 * in a small window, the multisample state around the picking pass, and Ctrl-clicks on objects the
 * editor creates over the network. PickingOnGL builds a 64 x 64 scene view with a fixed camera and
 * a picking renderer. Its tests put boxes or probes into the world, find a world point's pixel
 * with pixelOf, and check the SelectionQueryResult. CtrlClickPicking runs a whole engine view
 * listening on a free loopback port, has an editor client ask for two cubes, and runs the main
 * loop until both exist. It then matches the reply ids to the cubes and Ctrl-clicks each one.
 */
#include "camera/Camera.h"
#include "core/EngineViewTestSupport.h"
#include "core/HandlerMouseState.h"
#include "core/KelmGLTestSupport.h"
#include "core/KelmTestSupport.h"
#include "core/KeyboardTestSupport.h"
#include "core/SceneTestSupport.h"
#include "gl/KelmGLRenderer.h"
#include "gl/ManagerOpenGLState.h"
#include "model/Model.h"
#include "net/NetEditorClientTestSupport.h"
#include "net/NetMsgCreateWO.h"
#include "net/NetMsgRegistrationList.h"
#include "scene/SelectionQueryResult.h"
#include "scene/WOPrimitiveShape.h"
#include "scene/WorldList.h"

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace Kelm
{
namespace
{

using test::captured;

// Exposes the mesh colours, which the base keeps to itself.
class PickingRenderer : public KelmGLRenderer
{
public:
    // Builds the renderer and runs init before handing it out; the fixture takes ownership through
    // its unique_ptr.
    static PickingRenderer* New()
    {
        auto* r = new PickingRenderer();
        r->init();
        return r;
    }
    using KelmGLRenderer::meshSelectionColor;
};

// A camera that stands where it is put.
class StillCamera : public Camera
{
public:
    explicit StillCamera(HandlerMouseState* mouse) : Camera(nullptr, mouse) {}
    // An empty update keeps the position and directions set in SetUp fixed across every pick.
    void update() override {}
};

// The expected colours show the index split into bytes, red highest: 256 puts 1 in green, and
// 0x010203 gives (1, 2, 3).
TEST(MeshSelectionColor, IndexBitsGiveRedGreenAndBlue)
{
    using Rgb = std::array<std::uint8_t, 3>;
    EXPECT_EQ(PickingRenderer::meshSelectionColor(0), (Rgb{0, 0, 0}));
    EXPECT_EQ(PickingRenderer::meshSelectionColor(256), (Rgb{0, 1, 0}));
    // 0x010203 = 66051.
    EXPECT_EQ(PickingRenderer::meshSelectionColor(66051), (Rgb{1, 2, 3}));
    // Only the low 24 bits show: 0x1FFFFFF gives the same white as 0xFFFFFF, so bit 24 is dropped.
    EXPECT_EQ(PickingRenderer::meshSelectionColor(0x1FFFFFF), (Rgb{255, 255, 255}));
}

// A view with a 64 x 64 window whose camera stands at (10, 0, 0) looking down -x with z up, 90
// degrees wide, so that +y runs to the right.
class PickingOnGL : public ::testing::TestWithParam<const char*>
{
protected:
    // Each test gets a fresh 64 x 64 window with multisampling off, a camera with a square
    // 90-degree view, and a renderer whose start-up output is captured.
    void SetUp() override
    {
        if (!test::haveDisplay())
            GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
        test::keepMesaDriverLoaded();
        view = test::SceneTestView::New({"{createwindow=1}", "{glContextVersion=" + std::string(GetParam()) + "}",
                                         "{SDL_GL_MULTISAMPLESAMPLES=0}", "{width=64}", "{height=64}",
                                         "{sharedmultimediapath=" + test::engineDataPath() + "}"});
        ASSERT_TRUE(ManagerWindowing::windowExists());
        cam = std::make_unique<StillCamera>(&mouse);
        cam->setPosition({10, 0, 0});
        cam->setCameraLookDirection({-1, 0, 0});
        cam->setCameraNormalDirection({0, 0, 1});
        cam->setCameraAspectRatioWidthToHeight(1.0f);
        cam->setCameraVerticalFOV(90.0f);
        cam->setCameraNearClippingPlaneDistance(1.0f);
        cam->setCameraFarClippingPlaneDistance(30.0f);
        // StillCamera never updates itself, so its matrices are computed once here and every pick
        // uses them.
        cam->updateCameraMatrices();
        (void)captured([this] { renderer.reset(PickingRenderer::New()); });
    }
    // Releases the objects in the reverse of their creation order, so the renderer goes before the
    // view that made the window.
    void TearDown() override
    {
        renderer.reset();
        cam.reset();
        view.reset();
    }
    WorldContainer& world() const { return *view->getWorldContainer(); }
    // A box of size 2 at p, matching the child's face at x = 1 for a box centred at x = 0.
    static WOPrimitiveShape* boxAt(const Vector& p)
    {
        WOPrimitiveShape* box = WOPrimitiveShape::New(psBOX, {2});
        box->setPosition(p);
        return box;
    }

    test::SceneTestView::Ptr view;
    HandlerMouseState mouse;
    std::unique_ptr<StillCamera> cam;
    std::unique_ptr<PickingRenderer> renderer;
};

// The child is only in its parent's children, not in the world, so finding it shows that picking
// walks children. A later pick on the background must leave the whole result untouched.
TEST_P(PickingOnGL, AChildIsFoundThroughItsParentAndTheBackgroundLeavesTheResultAlone)
{
    WOPrimitiveShape* parent = boxAt({0, -3, 0});
    WOPrimitiveShape* child = boxAt({0, 3, 0});
    // Both links are set: the parent's list of children and the child's back pointer.
    parent->getChildren().push_back(child);
    child->setParentWO(parent);
    world().push_back(parent);

    // The child's face towards the camera is the plane x = 1; pick the point (1, 3, 0.5) on it.
    const auto [x, y] = test::pixelOf(*cam, {1, 3, 0.5f}, 64, 64);
    SelectionQueryResult result;
    const std::string output = captured([&] { renderer->pickAt(cam.get(), &world(), result, x, y); });
    EXPECT_EQ(output.find("GL ERROR"), std::string::npos) << output;
    EXPECT_EQ(output.find("OpenGL Debug Callback"), std::string::npos) << output;
    EXPECT_EQ(result.selectedWO, child);
    // A code-made shape has no meshes of a file: no mesh, and no complaint about one.
    EXPECT_EQ(result.selectedMesh, nullptr);
    EXPECT_FALSE(result.meshIndex.has_value());
    EXPECT_EQ(output.find("Meshes were found"), std::string::npos) << output;
    // The result records the pixel exactly as it was asked for.
    EXPECT_EQ(result.pixelX, static_cast<std::uint32_t>(x));
    EXPECT_EQ(result.pixelY, static_cast<std::uint32_t>(y));
    ASSERT_TRUE(result.worldPoint.has_value());
    // On the face, within a pixel (9 / 32 of a unit at that distance) of the point picked.
    EXPECT_NEAR(result.worldPoint->x, 1.0f, 0.05f);
    EXPECT_NEAR(result.worldPoint->y, 3.0f, 0.3f);
    EXPECT_NEAR(result.worldPoint->z, 0.5f, 0.3f);
    EXPECT_EQ(renderer->pickWOAtPixel(x, y, cam.get(), &world()), child);

    // Keeping the stamp lets the test show that a miss does not rewrite the result.
    const std::int64_t stamp = result.timeStamp;
    (void)captured([&] { renderer->pickAt(cam.get(), &world(), result, 2, 2); });
    EXPECT_EQ(result.selectedWO, child);
    EXPECT_EQ(result.pixelX, static_cast<std::uint32_t>(x));
    EXPECT_EQ(result.timeStamp, stamp);
    EXPECT_EQ(renderer->pickWOAtPixel(2, 2, cam.get(), &world()), nullptr);
}

// Notes whether multisampling was on when it was drawn in its picking colour.
class MultisampleProbe : public WO
{
public:
    // Frustum culling is turned off so the probe is drawn whatever its bounds.
    static MultisampleProbe* New()
    {
        auto* wo = new MultisampleProbe();
        wo->onCreate();
        wo->useFrustumCulling = false;
        return wo;
    }
    // Records GL_MULTISAMPLE as it stands during this object's picking draw, then draws as the
    // base does.
    void renderSelection(const Camera& cam) override
    {
        multisampling.push_back(glIsEnabled(GL_MULTISAMPLE) == GL_TRUE);
        WO::renderSelection(cam);
    }
    std::vector<bool> multisampling;
};

// Multisampling is turned on before the pick. The probe then holds exactly one false (drawn once,
// single-sampled), and the flag is on again afterwards.
TEST_P(PickingOnGL, ThePickingPassDrawsSingleSampledAndRestoresMultisamplingAfterwards)
{
    auto* probe = MultisampleProbe::New();
    world().push_back(probe);
    glEnable(GL_MULTISAMPLE);
    SelectionQueryResult result;
    (void)captured([&] { renderer->pickAt(cam.get(), &world(), result, 32, 32); });
    EXPECT_EQ(probe->multisampling, std::vector<bool>{false});
    EXPECT_EQ(glIsEnabled(GL_MULTISAMPLE), GL_TRUE);

    // Left off when it was off.
    glDisable(GL_MULTISAMPLE);
    (void)captured([&] { renderer->renderSelectionMono(cam.get(), &world()); });
    EXPECT_EQ(glIsEnabled(GL_MULTISAMPLE), GL_FALSE);
}

// Each test runs once for each GL path in test::glPaths.
INSTANTIATE_TEST_SUITE_P(Paths, PickingOnGL, ::testing::ValuesIn(test::glPaths));

// ---- Ctrl-clicks on objects the editor made, through a whole engine view ---------------------------

constexpr NetMsgID CreateWOID = 0xA9CC57BF;
// Used for both the window's width and height and for the size passed to pixelOf.
constexpr int viewSize = 96;

// The payload is the point's three floats in x, y, z order, framed under CreateWOID.
test::Bytes createRequestAt(const Vector& p)
{
    test::Bytes payload;
    test::appendFloat(payload, p.x);
    test::appendFloat(payload, p.y);
    test::appendFloat(payload, p.z);
    return test::frame(CreateWOID, payload);
}

// The id in a reply frame: big-endian after the 8-byte header.
std::uint32_t idInReply(const test::Bytes& bytes, std::size_t offset)
{
    // Builds the id from four bytes, most significant first: bytes 00 00 01 02 give 258. bytes.at
    // throws if the reply is too short.
    std::uint32_t id = 0;
    for (std::size_t i = 0; i < 4; ++i)
        id = (id << 8) | bytes.at(offset + 8 + i);
    return id;
}

class CtrlClickPicking : public ::testing::TestWithParam<const char*>
{
protected:
    // Runs once per suite, before any view exists; its output is captured.
    static void SetUpTestSuite() { (void)captured([] { registerNetMsgClasses(); }); }
    // A 96 x 96 window with four samples per pixel, so picking is tested on a multisampled window.
    void SetUp() override
    {
        if (!test::haveDisplay())
            GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
        const std::string size = std::to_string(viewSize);
        view = test::EngineTestView::New({"{glContextVersion=" + std::string(GetParam()) + "}", "{width=" + size + "}",
                                          "{height=" + size + "}", "{SDL_GL_MULTISAMPLESAMPLES=4}",
                                          "{minmillisecperframe=1}", "{showfps=0}",
                                          "{NetServerListenPort=" + std::to_string(port) + "}"},
                                         &startUp);
        ASSERT_TRUE(ManagerWindowing::windowExists()) << startUp;
    }
    void TearDown() override
    {
        // view is null when SetUp skipped or failed early.
        if (view)
            test::deleteQuietly(view);
    }
    // Left Ctrl is held down for both the press and the release. Only the press's output is
    // returned, since that is where the selection is printed.
    std::string ctrlClick(int x, int y) const
    {
        SDL_MouseButtonEvent click{};
        click.type = SDL_MOUSEBUTTONDOWN;
        click.button = SDL_BUTTON_LEFT;
        click.state = SDL_PRESSED;
        click.x = x;
        click.y = y;
        SDL_MouseButtonEvent release = click;
        release.type = SDL_MOUSEBUTTONUP;
        release.state = SDL_RELEASED;
        const test::HeldKeys ctrl({SDL_SCANCODE_LCTRL});
        const std::string printed = captured([&] { view->onMouseDown(click); });
        (void)captured([&] { view->onMouseUp(release); });
        return printed;
    }

    // The port is chosen before SetUp, and both the engine's server and the editor client use it.
    std::uint16_t port = test::freeLoopbackPort();
    std::string startUp;
    std::unique_ptr<test::EngineTestView> view;
};

TEST_P(CtrlClickPicking, EachCubeReportsItsIdMeshAndSurfacePointAndTheBackgroundNothing)
{
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    // Confirms the four samples took effect, so the picks below run against a multisampled
    // framebuffer.
    EXPECT_EQ(samples, 4);
    Camera* cam = view->getCamera();
    cam->setPosition({20, 0, 0});
    cam->setCameraLookDirection({-1, 0, 0});
    cam->setCameraNormalDirection({0, 0, 1});

    // Cubes of edge 4 at y = -4 and 4; their faces towards the camera lie in the plane x = 2.
    test::EditorClient editor(test::EditorClient::Transport::TCP, port);
    // Both requests go out in a single send.
    ASSERT_TRUE(editor.send(test::concat({createRequestAt({0, -4, 0}), createRequestAt({0, 4, 0})})));
    std::vector<WO*> created;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // On each frame, the lambda rebuilds the list of objects whose model has shared data, which
    // here are the two cubes the editor made. It stops the loop once there are two, or after 20
    // seconds.
    view->onFrame = [&](test::EngineTestView& v) {
        created.clear();
        for (std::size_t i = 0; i < v.getWorldContainer()->size(); ++i)
            if (WO* wo = v.getWorldContainer()->at(i); wo->getModel()->getModelDataShared() != nullptr)
                created.push_back(wo);
        if (created.size() == 2 || std::chrono::steady_clock::now() > deadline)
            v.kelmShutdownEngine();
    };
    ::testing::internal::CaptureStdout();
    (void)view->runMainLoop();
    const std::string frames = ::testing::internal::GetCapturedStdout();
    // The lambda captures locals by reference, so it is cleared before they go out of scope.
    view->onFrame = nullptr;
    ASSERT_EQ(created.size(), 2u) << frames;
    // Each reply is an 8-byte header and a 4-byte id, so two replies make 24 bytes and reply i
    // starts at 12 * i.
    const test::Bytes replies = editor.receive(24);
    ASSERT_EQ(replies.size(), 24u);

    for (std::size_t i = 0; i < 2; ++i)
    {
        const std::uint32_t id = idInReply(replies, 12 * i);
        WO* cube = created[i];
        // The test relies on the world's order of the cubes matching the order of the replies.
        ASSERT_EQ(cube->getID(), id);
        SCOPED_TRACE("cube " + std::to_string(id));
        // A point on the face plane x = 2, half a unit beside the cube's centre and one unit up.
        const Vector onFace(2, cube->getPosition().y + 0.5f, 1);
        const auto [x, y] = test::pixelOf(*cam, onFace, viewSize, viewSize);
        const std::string report = ctrlClick(x, y);
        EXPECT_NE(report.find("***Selected WO " + std::to_string(id) + ", 'Created by IPC NetMsg'\n"),
                  std::string::npos)
            << report;
        EXPECT_NE(report.find("Selected WO::Model::ModelDataShared::meshes[ 0 ].\n"), std::string::npos) << report;
        EXPECT_EQ(report.find("GL ERROR"), std::string::npos) << report;
        EXPECT_EQ(view->getLastSelectedWO(), cube);
        const std::optional<Vector> point = view->getLastSelectedPoint();
        ASSERT_TRUE(point.has_value());
        // 23 units span 96 pixels at the face's distance of 18: a pixel is a quarter of a unit.
        EXPECT_NEAR(point->x, 2.0f, 0.05f);
        EXPECT_NEAR(point->y, onFace.y, 0.5f);
        EXPECT_NEAR(point->z, onFace.z, 0.5f);
    }

    // A corner pixel hits nothing: nothing is printed, and the last selection is cleared rather
    // than kept.
    EXPECT_EQ(ctrlClick(3, 3), "");
    EXPECT_EQ(view->getLastSelectedWO(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Paths, CtrlClickPicking, ::testing::ValuesIn(test::glPaths));

} // namespace
} // namespace Kelm
