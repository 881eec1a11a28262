#include "camera/Camera.h"
#include "core/EngineViewTestSupport.h"
#include "core/ManagerWindowing.h"
#include "core/ScreenshotTestSupport.h"
#include "messages/NetMsgAddFlightPathSegment.h"
#include "messages/NetMsgAntGsElementPositions.h"
#include "messages/NetMsgAntLocElementPositions.h"
#include "messages/NetMsgAntVORState.h"
#include "messages/NetMsgRunwayHeading.h"
#include "messages/NetMsgRunwayLength.h"
#include "messages/NetMsgRunwayWidth.h"
#include "messages/NetMsgScattererNormals.h"
#include "messages/NetMsgSetModelType.h"
#include "messages/NetMsgSweepFlightPathReflections.h"
#include "messages/NetMsgUpdateInWorldScatterers.h"
#include "messages/NetMsgUpdateInWorldScatterersPolyline.h"
#include "core/ScratchDirectory.h"
#include "gui/WOImGui.h"
#include "model/Model.h"
#include "model/ModelMeshSkin.h"
#include "scene/WO.h"
#include "scene/WOAntennaLoc.h"
#include "scene/WorldContainer.h"
#include "view/VuTovkTestSupport.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Kelm
{
namespace
{

using test::FramedVuTovk;

// What the editor sends to make the scene over: the runway, both localizer arrays, the glide slope
// and the VOR placed anew, two plate scatterers (a building and a hangar, normals shown), a wire
// across the approach, a 30-degree sweep of rays, a flight path and a DXF drawing of the site.
void sendEditorScene(GLViewVuTovk& view)
{
    const auto send = [](NetMsg& msg) { msg.onMessageArrived(); };
    NetMsgRunwayLength length;
    length.length = 2400;
    send(length);
    NetMsgRunwayWidth width;
    width.width = 45;
    send(width);
    NetMsgRunwayHeading heading;
    heading.headingDeg = 87.5f;
    send(heading);
    NetMsgAntLocElementPositions localizer;
    localizer.courseElements = {0, -12, 0, 0, -4, 0, 0, 4, 0, 0, 12, 0};
    localizer.clearanceElements = {0, -6, 0, 0, 6, 0};
    send(localizer);
    NetMsgAntGsElementPositions glideSlope;
    glideSlope.courseElements = {0, 0, 4.2f, 0, 0, 8.4f, 0, 0, 12.6f};
    glideSlope.clearanceElements = {0, 0, 6.3f};
    send(glideSlope);
    NetMsgAntVORState vor;
    vor.north = 300;
    vor.east = -200;
    vor.height = 4;
    vor.ground = 2;
    vor.cpsHeight = 3;
    vor.cpsRadius = 15;
    send(vor);
    NetMsgUpdateInWorldScatterers plates;
    plates.scatterers.resize(2);
    plates.scatterers[0].corners = {120, 40, 0, 160, 40, 0, 160, 40, 18, 120, 40, 18,
                                    160, 40, 0, 160, 70, 0, 160, 70, 18, 160, 40, 18};
    plates.scatterers[0].addPlates = {0};
    plates.scatterers[1].corners = {-300, -90, 0, -240, -90, 0, -240, -90, 25, -300, -90, 25};
    plates.scatterers[1].skipPlates = {0};
    plates.selectedScatterers = {1};
    send(plates);
    NetMsgScattererNormals normals;
    normals.normalsHidden = 0;
    send(normals);
    NetMsgUpdateInWorldScatterersPolyline wires;
    wires.wires = {{-50, -200, 12, -50, 200, 12, -50, 200, 12, -40, 260, 10}};
    send(wires);
    NetMsgSweepFlightPathReflections sweep;
    sweep.widthDeg = 30;
    send(sweep);
    NetMsgAddFlightPathSegment path;
    path.floats = {-3000, 0, 160, -2000, 10, 105, -1000, 5, 52, 0, 0, 15};
    send(path);
    view.readDxfFile(test::repositoryPath("apps/visualizer/gui/testdata/site.dxf"));
}

// The pieces of the editor's scene that the view does not hold after sendEditorScene, by name: a
// message the view refused would otherwise leave its piece out of the run unnoticed.
std::vector<std::string> editorScenePiecesMissing(const GLViewVuTovk& v)
{
    std::vector<std::string> missing;
    const auto need = [&](bool present, const char* piece) {
        if (!present)
            missing.emplace_back(piece);
    };
    need(v.runway != nullptr, "runway");
    need(v.locCourseArray != nullptr, "localizer course array");
    need(v.locClearanceArray != nullptr, "localizer clearance array");
    need(v.gsArray != nullptr, "glide slope");
    need(v.vorAntenna != nullptr, "VOR");
    need(v.scatterers.size() == 2 && std::all_of(v.scatterers.begin(), v.scatterers.end(), [](const WO* plates) {
             return plates->getModel()->getSkin(0).isShowingNormals();
         }),
         "two plate sets with their normals shown");
    need(!v.wireScatterers.empty(), "wire");
    bool sweepRays = false;
    const WorldContainer& world = *v.getWorldContainer();
    for (std::size_t i = 0; i < world.size(); ++i)
        sweepRays = sweepRays || world.at(i)->getLabel().find("SweepRay") != std::string::npos;
    need(sweepRays, "sweep rays");
    need(!v.flightPathRibbons.empty(), "ribbon");
    need(!v.dxfPolylineWOs.empty(), "DXF drawing");
    return missing;
}

void showModelType(const char* type)
{
    NetMsgSetModelType message;
    message.modelType = type;
    message.onMessageArrived();
}

// Programs the context holds: the names handed out so far are small numbers.
int programsInContext()
{
    int programs = 0;
    for (GLuint name = 1; name <= 2048; ++name)
        programs += glIsProgram(name) == GL_TRUE ? 1 : 0;
    return programs;
}

// While it lives, counts the programs and shaders the context is asked to make and the programs it is
// asked to bind, through GLEW's entry points: a program made, bound and let go within one frame leaves
// no trace in the context's state between frames.
class ShaderProgramCallCounter
{
public:
    ShaderProgramCallCounter()
        : createProgram(__glewCreateProgram), createShader(__glewCreateShader), useProgram(__glewUseProgram)
    {
        counting = this;
        __glewCreateProgram = &countedCreateProgram;
        __glewCreateShader = &countedCreateShader;
        __glewUseProgram = &countedUseProgram;
    }
    ~ShaderProgramCallCounter()
    {
        __glewCreateProgram = createProgram;
        __glewCreateShader = createShader;
        __glewUseProgram = useProgram;
        counting = nullptr;
    }
    ShaderProgramCallCounter(const ShaderProgramCallCounter&) = delete;
    ShaderProgramCallCounter& operator=(const ShaderProgramCallCounter&) = delete;

    int made = 0;
    int bound = 0;

private:
    static GLuint GLAPIENTRY countedCreateProgram()
    {
        ++counting->made;
        return counting->createProgram();
    }
    static GLuint GLAPIENTRY countedCreateShader(GLenum stage)
    {
        ++counting->made;
        return counting->createShader(stage);
    }
    static void GLAPIENTRY countedUseProgram(GLuint program)
    {
        counting->bound += program != 0 ? 1 : 0;
        counting->useProgram(program);
    }

    static inline ShaderProgramCallCounter* counting = nullptr;
    PFNGLCREATEPROGRAMPROC createProgram;
    PFNGLCREATESHADERPROC createShader;
    PFNGLUSEPROGRAMPROC useProgram;
};

std::size_t glErrorReports(const std::string& printed)
{
    std::size_t count = 0;
    const std::string errorType = "GL_DEBUG_TYPE_    : ERROR";
    for (auto at = printed.find(errorType); at != std::string::npos; at = printed.find(errorType, at + 1))
        ++count;
    return count;
}

class WholeSceneOnEachPath : public ::testing::TestWithParam<const char*>
{
};

// The stock airport scene, then the scene an editor session makes of it, each model type in turn,
// with the driver reporting every GL error as it happens: not one draw fails, and the fixed-function
// path makes and binds no program at any time.
TEST_P(WholeSceneOnEachPath, StockAndEditorBuiltScenesDrawWithoutAGLError)
{
    if (!test::haveDisplay())
        GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
    const bool fixedFunction = std::string(GetParam()) == "2.1";
    std::vector<std::string> args = test::sceneScreenshotArgs(GetParam(), 256);
    args.insert(args.end(), {"{glDebugMessageCallbackIsEnabled=1}", "{glDebugMessageCallbackIsEnabled_HaltOnEachMessage=0}"});
    ::testing::internal::CaptureStdout();
    auto view = FramedVuTovk::New(args);
    const std::string startUp = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ManagerWindowing::windowExists()) << startUp;

    std::vector<std::string> missingPieces{"the editor's scene, never sent"};
    const std::vector<std::function<void(FramedVuTovk&)>> stages = {
        [](FramedVuTovk&) {},
        [&](FramedVuTovk& v) {
            sendEditorScene(v);
            missingPieces = editorScenePiecesMissing(v);
        },
        [](FramedVuTovk&) { showModelType("glideslope"); },
        [](FramedVuTovk&) { showModelType("vor"); },
        [](FramedVuTovk& v) {
            showModelType("localizer");
            // Down the approach, over the wire and the plates towards the arrays.
            v.getCamera()->setPosition(Vector(-400, -60, 80));
            v.getCamera()->setCameraLookAtPoint(Vector(100, 20, 0));
        },
    };
    constexpr int framesPerStage = 15;
    int stageStart = -1;
    std::size_t stage = 0;
    int framesWithAProgram = 0;
    int programsLeft = 0;
    view->onFrame = [&](FramedVuTovk& v) {
        GLint current = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        framesWithAProgram += current != 0 ? 1 : 0;
        if (stageStart < 0 && test::allModelsHaveArrived(v))
            stageStart = v.frames - framesPerStage;
        if (stageStart >= 0 && v.frames == stageStart + framesPerStage)
        {
            if (stage == stages.size())
            {
                programsLeft = programsInContext();
                v.kelmShutdownEngine();
                return;
            }
            stages[stage++](v);
            stageStart = v.frames;
        }
        if (v.frames > 900)
            v.kelmShutdownEngine();
    };
    std::optional<ShaderProgramCallCounter> programCalls;
    if (fixedFunction)
        programCalls.emplace();
    ::testing::internal::CaptureStdout();
    (void)view->runMainLoop();
    const std::string printed = ::testing::internal::GetCapturedStdout();
    view->onFrame = nullptr;
    ASSERT_EQ(stage, stages.size()) << printed;
    EXPECT_EQ(missingPieces, std::vector<std::string>{});
    const auto firstReport = printed.find("OpenGL Debug Callback Event Info");
    EXPECT_EQ(glErrorReports(printed), 0u)
        << (firstReport == std::string::npos ? std::string() : printed.substr(firstReport, 600));
    EXPECT_EQ(printed.find("GL ERROR"), std::string::npos);
    if (fixedFunction)
    {
        EXPECT_EQ(framesWithAProgram, 0);
        EXPECT_EQ(programsLeft, 0);
        EXPECT_EQ(programCalls->made, 0);
        EXPECT_EQ(programCalls->bound, 0);
        EXPECT_EQ(startUp.find("Compiling Shader"), std::string::npos);
    }
    ::testing::internal::CaptureStdout();
    view.reset();
    (void)::testing::internal::GetCapturedStdout();
}

INSTANTIATE_TEST_SUITE_P(GLPaths, WholeSceneOnEachPath, ::testing::ValuesIn(test::glPaths));


// A site drawing as a CAD program writes it: two contour lines 100 m long, 50 m apart, at heights 0
// and 10, filed under one layer.
void writeTwoContours(const std::string& path)
{
    std::string dxf;
    const auto line = [&](const std::string& text) { dxf += text + "\r\n"; };
    for (const char* text : {"  0", "SECTION", "  2", "HEADER", "  9", "$EXTMIN", " 10", "0.0", " 20", "0.0", " 30",
                             "0.0", "  9", "$EXTMAX", " 10", "100.0", " 20", "50.0", " 30", "10.0", "  0", "ENDSEC",
                             "  0", "SECTION", "  2", "ENTITIES"})
        line(text);
    for (const float y : {0.0f, 50.0f})
    {
        const std::string z = y == 0.0f ? "0.0" : "10.0";
        for (const char* text : {"  0", "POLYLINE", "  5", "A1", "100", "AcDbEntity", "  8", "Contours", "100",
                                 "AcDb3dPolyline", " 66", "1", " 70", "8"})
            line(text);
        for (const char* x : {"0.0", "100.0"})
        {
            for (const char* text : {"  0", "VERTEX", "  5", "A2", "100", "AcDbEntity", "  8", "Contours", "100",
                                     "AcDbVertex", "100", "AcDb3dPolylineVertex", " 10"})
                line(text);
            line(x);
            line(" 20");
            line(y == 0.0f ? "0.0" : "50.0");
            line(" 30");
            line(z);
            line(" 70");
            line("32");
        }
        for (const char* text : {"  0", "SEQEND", "  5", "A3", "100", "AcDbEntity", "  8", "Contours"})
            line(text);
    }
    for (const char* text : {"  0", "ENDSEC", "  0", "EOF"})
        line(text);
    std::ofstream(path, std::ios::binary) << dxf;
}

bool within(const test::Rgb& seen, const test::Rgb& expected, int tolerance)
{
    for (std::size_t c = 0; c < 3; ++c)
        if (std::abs(seen[c] - expected[c]) > tolerance)
            return false;
    return true;
}

// Whether a pixel within one of where the camera shows the point reads the colour: a one-pixel line
// falls on either side of a pixel boundary, and a smoothed one loses a little of its colour there,
// up to a tenth of its brightest channel.
bool showsNear(const test::Screenshot& shot, const Camera& cam, const Vector& p, const test::Rgb& colour)
{
    const int tolerance = std::max(3, *std::max_element(colour.begin(), colour.end()) / 10);
    const auto [x, y] = test::pixelOf(cam, p, shot.width, shot.height);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (within(shot.at(std::clamp(x + dx, 0, shot.width - 1), std::clamp(y + dy, 0, shot.height - 1)), colour,
                       tolerance))
                return true;
    return false;
}

class EditorObjectColours : public ::testing::TestWithParam<const char*>
{
};

// With no light in the scene, each path shows what its Part gives, lit by nothing but the global
// ambient. The course array's backing plate, set to (255, 128, 0) / 256 as its ambient and diffuse
// colour: on the shader path the per-vertex colour program with no colours of the plate's own, 0.3 x
// that ambient, (76, 38, 0); on the fixed-function path the material follows the skin's white colour,
// unlit. Its normals, yellow: 10 m long from each corner on the fixed-function path, 1 m from each
// triangle's centre on the shader path. A wire in the editor's orange, unlit on the fixed-function
// path; the shader path's lit default takes no skin colour, its white texture x 0.12 (31 grey). The
// contour lines at heights 0 and 10, red and magenta by height, unlit on the fixed-function path and
// x 0.12 on the shader path.
TEST_P(EditorObjectColours, BackingPlateNormalsWireAndDxfLinesOnEachPath)
{
    if (!test::haveDisplay())
        GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
    const bool shaderPath = std::string(GetParam()) != "2.1";
    constexpr int size = 256;
    const testing::ScratchDirectory dir("varlo_colours");
    writeTwoContours(dir.path("contours.dxf"));
    test::keepMesaDriverLoaded();
    std::vector<std::string> args = {"varlo-test", "{sharedmultimediapath=" + test::engineDataPath() + "}",
                                     "{localmultimediapath=" + test::localMultimediaPath() + "}",
                                     "{NetServerListenPort=" + std::to_string(test::freeLoopbackPort()) + "}"};
    for (const std::string& a : test::screenshotViewArgs(GetParam(), size))
        args.push_back(a);
    ::testing::internal::CaptureStdout();
    auto view = FramedVuTovk::New(args);
    const std::string startUp = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ManagerWindowing::windowExists()) << startUp;
    ASSERT_TRUE(test::prepareWindowForScreenshots(ManagerWindowing::getWindow()));
    (void)test::captured([&] {
        WOAntennaLoc* array = WOAntennaLoc::New({0, -5, 0, 0, 5, 0}, 4);
        array->setColor(kelmColor4ub(std::uint8_t{255}, std::uint8_t{128}, std::uint8_t{0}, std::uint8_t{255}));
        view->getWorldContainer()->push_back(array);
    });
    // The GUI's windows size and place themselves over the first frames and would cover parts of the view.
    view->guiRoot->isVisible = false;

    struct Probe
    {
        const char* what;
        Vector at;
        test::Rgb colour;
        bool shown;
    };
    struct Stage
    {
        Vector from;
        Vector at;
        std::function<void()> setUp;
        std::vector<Probe> probes;
    };
    const test::Rgb yellow{255, 255, 0};
    // The plate from (0, -5, -2) to (0, 5, 2), facing -x; its normals half way along from the corner
    // (0, 5, 2), and from the centre of the triangle of corners (0, 5, 2), (0, 5, -2), (0, -5, 2).
    const Stage plateStage{{-14, -9, 5}, {0, 0, 0}, [] {},
                           {{"the plate", {0, -2.5f, -1}, shaderPath ? test::Rgb{76, 38, 0} : test::Rgb{255, 255, 255}, true},
                            {"a corner's normal", {-5, 5, 2}, yellow, !shaderPath},
                            {"a triangle's normal", {-0.5f, 5.0f / 3, 2.0f / 3}, yellow, shaderPath}}};
    const Stage wireStage{{-60, 0, 20}, {-30, 0, 3},
                          [] {
                              NetMsgUpdateInWorldScatterersPolyline wires;
                              wires.wires = {{-30, -20, 3, -30, 20, 3}};
                              wires.onMessageArrived();
                          },
                          {{"the wire", {-30, 8, 3}, shaderPath ? test::Rgb{31, 31, 31} : test::Rgb{255, 128, 0}, true}}};
    // The drawing is centred on the origin: its 0 m line at y = -25, its 10 m line at y = 25.
    const Stage drawingStage{{0, -60, 120}, {0, 0, 0}, [&] { view->readDxfFile(dir.path("contours.dxf")); },
                             {{"the 0 m contour", {10, -25, 0}, shaderPath ? test::Rgb{31, 0, 0} : test::Rgb{255, 0, 0}, true},
                              {"the 10 m contour", {10, 25, 10}, shaderPath ? test::Rgb{31, 0, 31} : test::Rgb{255, 0, 255}, true}}};
    const std::vector<Stage> stages = {plateStage, wireStage, drawingStage};

    // Each stage is set up on frame 2 + 5k and read back five frames later, where the camera shows
    // its probes then.
    std::vector<std::pair<std::string, bool>> seen;
    Camera& cam = *view->getCamera();
    view->onFrame = [&](FramedVuTovk& v) {
        if (v.frames < 2 || (v.frames - 2) % 5 != 0)
            return;
        const auto done = static_cast<std::size_t>((v.frames - 2) / 5);
        if (done > 0)
            if (const std::optional<test::Screenshot> shot = test::screenshotWindow(ManagerWindowing::getWindow()))
                for (const Probe& probe : stages[done - 1].probes)
                    seen.emplace_back(probe.what, showsNear(*shot, cam, probe.at, probe.colour) == probe.shown);
        if (done == stages.size())
        {
            v.kelmShutdownEngine();
            return;
        }
        stages[done].setUp();
        cam.setPosition(stages[done].from);
        cam.setCameraLookAtPoint(stages[done].at);
    };
    ::testing::internal::CaptureStdout();
    (void)view->runMainLoop();
    const std::string printed = ::testing::internal::GetCapturedStdout();
    view->onFrame = nullptr;
    ASSERT_EQ(seen.size(), 6u) << printed;
    for (const auto& [what, asExpected] : seen)
        EXPECT_TRUE(asExpected) << what;
    EXPECT_EQ(glErrorReports(printed), 0u) << printed;
    ::testing::internal::CaptureStdout();
    view.reset();
    (void)::testing::internal::GetCapturedStdout();
}

INSTANTIATE_TEST_SUITE_P(GLPaths, EditorObjectColours, ::testing::ValuesIn(test::glPaths));

} // namespace
} // namespace Kelm
