#include "messages/SceneNumbers.h"

#include "messages/CatalogTestSupport.h"
#include "messages/NetMsgAntGsArrayRotationDeg.h"
#include "messages/NetMsgAntGsElementPositions.h"
#include "messages/NetMsgAntGsGlidePathAngle.h"
#include "messages/NetMsgAntGsOffset.h"
#include "messages/NetMsgAntGsSetback.h"
#include "messages/NetMsgAntLocArrayRot.h"
#include "messages/NetMsgAntLocElementPositions.h"
#include "messages/NetMsgAntLocMainHeight.h"
#include "messages/NetMsgAntLocOffset.h"
#include "messages/NetMsgAntLocSetback.h"
#include "messages/NetMsgAntVORState.h"
#include "messages/NetMsgCounterpoise.h"
#include "messages/NetMsgDMEPosition.h"
#include "messages/NetMsgMagVar.h"
#include "messages/NetMsgRunwayHeading.h"
#include "messages/NetMsgRunwayLength.h"
#include "messages/NetMsgRunwayWidth.h"
#include "messages/NetMsgSetCrsCourseWidth.h"
#include "messages/NetMsgSetPlaneOrigin.h"
#include "messages/NetMsgSetPlaneScale.h"
#include "messages/NetMsgSweepFlightPathReflections.h"
#include "messages/NetMsgVuGSAntennaPositions.h"
#include "messages/NetMsgVuGSInit.h"
#include "model/BoundingBox.h"
#include "model/MGL.h"
#include "model/Model.h"
#include "net/ManagerSerializableNetMsgMap.h"
#include "core/EngineViewTestSupport.h"
#include "core/ManagerWindowing.h"
#include "core/ScreenshotTestSupport.h"
#include "view/VuTovkTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Kelm
{
namespace
{

using catalog_test::printedBy;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

std::string refusal(const std::string& message, const std::string& what)
{
    return "ERROR: " + message + ": " + what + "; the message is refused and the scene stays as it was\n";
}

TEST(SceneNumbers, TheFirstNumberTheSceneCannotTakeIsNamedInOneLine)
{
    const std::vector<float> points = {1, 2, 3, 4, 5, -inf, nan, 0, 0};
    const struct
    {
        const char* name;
        SceneNumbers numbers;
        std::string printed;
    } cases[] = {
        {"finite, zero and negative", SceneNumbers("M").number("a", -500).number("b", 0).number("c", 3.4e38), ""},
        {"NaN", SceneNumbers("M").number("a", 1).number("b", nan).number("c", inf), refusal("M", "b nan is not a finite number")},
        {"a double's infinity", SceneNumbers("M").number("a", -std::numeric_limits<double>::infinity()),
         refusal("M", "a -inf is not a finite number")},
        {"beyond its magnitude", SceneNumbers("M").number("h", -2.5e10, 2e10), refusal("M", "h -2.5e+10 is larger than 2e+10 in magnitude")},
        {"at its magnitude", SceneNumbers("M").number("h", 2e10, 2e10), ""},
        {"a point by its axis", SceneNumbers("M").point("p", Vector(1, inf, nan)), refusal("M", "p y inf is not a finite number")},
        // Float 5 is point 1's z, float 6 point 2's x.
        {"points by index and axis", SceneNumbers("M").points("element", points), refusal("M", "element 1 z -inf is not a finite number")},
        {"the first list before the second",
         SceneNumbers("M").points("course", {{0, nan, 0}}).points("clearance", {{inf, 0, 0}}),
         refusal("M", "course 0 y nan is not a finite number")},
    };
    for (const auto& c : cases)
    {
        bool taken = false;
        EXPECT_EQ(printedBy([&] { taken = c.numbers.taken(); }), c.printed) << c.name;
        EXPECT_EQ(taken, c.printed.empty()) << c.name;
    }
}

// Everything the view shows, as numbers and labels: every object of the world list and their children,
// its label, position, model scale and orientation and, where the model has its data, the box.
struct SceneState
{
    std::vector<float> numbers;
    std::string labels;

    bool operator==(const SceneState& other) const
    {
        // Bit for bit, so that a NaN is seen where it was not before.
        return labels == other.labels && numbers.size() == other.numbers.size() &&
               std::memcmp(numbers.data(), other.numbers.data(), numbers.size() * sizeof(float)) == 0;
    }
    bool finite() const
    {
        return std::all_of(numbers.begin(), numbers.end(), [](float f) { return std::isfinite(f); });
    }
};

void addState(const WO& wo, SceneState& state)
{
    state.labels += wo.getLabel() + "\n";
    const Vector p = wo.getPosition();
    state.numbers.insert(state.numbers.end(), {p.x, p.y, p.z});
    if (const Model* model = wo.getModel(); model != nullptr)
    {
        const Vector s = model->getScale();
        state.numbers.insert(state.numbers.end(), {s.x, s.y, s.z});
        const Mat4& m = model->getDisplayMatrix();
        state.numbers.insert(state.numbers.end(), m.data(), m.data() + 16);
        if (model->getModelDataShared() != nullptr || dynamic_cast<const MGL*>(model) != nullptr)
        {
            const Vector box = model->getBoundingBox().getLengths();
            state.numbers.insert(state.numbers.end(), {box.x, box.y, box.z});
        }
    }
    for (const WO* child : wo.getChildren())
        addState(*child, state);
}

SceneState stateOf(GLViewVuTovk& view)
{
    SceneState state;
    state.numbers.push_back(view.sweepWidthDeg);
    for (std::size_t i = 0; i < view.getWorldContainer()->size(); ++i)
        addState(*view.getWorldContainer()->at(i), state);
    return state;
}

// One number a setter message carries: the message made with it and its editor's usual value elsewhere.
struct SetterField
{
    std::string message;
    std::string name;
    float usual;
    std::function<std::unique_ptr<NetMsg>(float)> make;
    // Empty when the largest float is taken, else the magnitude it passes.
    std::string largestFloatPasses;
};

template <typename T>
SetterField field(const char* name, float usual, std::function<void(T&, float)> set, const char* largestFloatPasses = "")
{
    return {std::string(T::ClassName), name, usual,
            [set](float v) {
                auto msg = std::make_unique<T>();
                set(*msg, v);
                return std::unique_ptr<NetMsg>(std::move(msg));
            },
            largestFloatPasses};
}

// Every setter of the airport scene's sizes, positions and angles, one field at a time, the others at
// values an editor sends.
std::vector<SetterField> setterFields()
{
    const auto vor = [](NetMsgAntVORState& m) {
        m.north = 30;
        m.east = 40;
        m.height = 6;
        m.ground = 1.5f;
        m.cpsHeight = 2;
        m.cpsRadius = 10;
    };
    const auto elements = [](auto& m) {
        m.courseElements = {0, -3, 7, 0, 3, 14};
        m.clearanceElements = {0, 0, 28};
    };
    return {
        // Half and a quarter of the largest float: the numbers stand two widths in from the ends.
        field<NetMsgRunwayLength>("length", 3000, [](auto& m, float v) { m.length = v; }, "1.70141e+38"),
        field<NetMsgRunwayWidth>("width", 45, [](auto& m, float v) { m.width = v; }, "8.50706e+37"),
        field<NetMsgRunwayHeading>("heading", 270, [](auto& m, float v) { m.headingDeg = v; }, "2.14748e+10"),
        field<NetMsgSetCrsCourseWidth>("course width", 12, [](auto& m, float v) { m.courseWidthDeg = v; }),
        field<NetMsgSweepFlightPathReflections>("width", 10, [](auto& m, float v) { m.widthDeg = v; }),
        field<NetMsgAntLocMainHeight>("course height", 3,
                                      [](auto& m, float v) { m.course = v, m.clearance = 5; }),
        field<NetMsgAntLocMainHeight>("clearance height", 5,
                                      [](auto& m, float v) { m.course = 3, m.clearance = v; }),
        field<NetMsgAntVORState>("North", 30, [vor](auto& m, float v) { vor(m), m.north = v; }),
        field<NetMsgAntVORState>("East", 40, [vor](auto& m, float v) { vor(m), m.east = v; }),
        field<NetMsgAntVORState>("Height", 6, [vor](auto& m, float v) { vor(m), m.height = v; }),
        field<NetMsgAntVORState>("Ground", 1.5f, [vor](auto& m, float v) { vor(m), m.ground = v; }),
        field<NetMsgAntVORState>("Cps Height", 2, [vor](auto& m, float v) { vor(m), m.cpsHeight = v; }),
        field<NetMsgAntVORState>("Cps Radius", 10, [vor](auto& m, float v) { vor(m), m.cpsRadius = v; }),
        field<NetMsgCounterpoise>("counterpoise", 100, [](auto& m, float v) { m.counterpoise = v; }),
        field<NetMsgSetPlaneScale>("scale x", 200, [](auto& m, float v) { m.scale = Vector(v, 50, 1); }),
        field<NetMsgSetPlaneScale>("scale z", 1, [](auto& m, float v) { m.scale = Vector(200, 50, v); }),
        field<NetMsgSetPlaneOrigin>("position y", 20,
                                    [](auto& m, float v) { m.position = Vector(100, v, 0), m.angle = 0.5f; }),
        field<NetMsgSetPlaneOrigin>("angle", 0.5f,
                                    [](auto& m, float v) { m.position = Vector(100, 20, 0), m.angle = v; }),
        field<NetMsgMagVar>("magnetic variation", 10, [](auto& m, float v) { m.magVarDeg = v; }),
        field<NetMsgAntGsArrayRotationDeg>("rotation", 5, [](auto& m, float v) { m.rotationDeg = v; }),
        field<NetMsgAntGsGlidePathAngle>("glide-path angle", 3, [](auto& m, float v) { m.glidePathAngleDeg = v; }),
        field<NetMsgAntGsOffset>("offset", 12.5f, [](auto& m, float v) { m.offset = v; }),
        field<NetMsgAntGsSetback>("setback", 30, [](auto& m, float v) { m.setback = v; }),
        field<NetMsgAntLocArrayRot>("clearance rotation", 0.2f,
                                    [](auto& m, float v) { m.course = 0.1f, m.clearance = v; }),
        field<NetMsgAntLocOffset>("course offset", 1, [](auto& m, float v) { m.course = v, m.clearance = 2; }),
        field<NetMsgAntLocSetback>("clearance setback", 320,
                                   [](auto& m, float v) { m.course = 300, m.clearance = v; }),
        field<NetMsgDMEPosition>("position z", 2, [](auto& m, float v) { m.position = Vector(100, 50, v); }),
        field<NetMsgVuGSAntennaPositions>("element 1 y", 5, [](auto& m, float v) {
            m.elementPositions = {0, 0, 2, 10, v, 4, 20, 10, 8};
        }),
        field<NetMsgAntGsElementPositions>("course element 1 z", 14,
                                           [elements](auto& m, float v) { elements(m), m.courseElements[5] = v; }),
        field<NetMsgAntLocElementPositions>("clearance element 0 y", 0,
                                            [elements](auto& m, float v) { elements(m), m.clearanceElements[1] = v; }),
    };
}

// The full airport scene with its models loaded.
class SetterNumbers : public catalog_test::RegisteredCatalog
{
protected:
    void SetUp() override
    {
        view = test::newWindowlessVuTovk({"{vutovk=1}"});
        ASSERT_NE(view->vorAntenna, nullptr);
        ASSERT_TRUE(test::waitForModels(*view, *view->vorAntenna));
    }

    // Handles the message and runs frames until the models it asked for have arrived.
    std::string handled(NetMsg& msg)
    {
        const std::string printed = printedBy([&] { msg.onMessageArrived(); });
        EXPECT_TRUE(test::waitForModels(*view, *view->vorAntenna));
        return printed;
    }

    test::VuTovkPtr view;
};

// A number that is not finite is refused with its line and the scene keeps every pose, scale and box;
// a negative, a zero and the largest float are the editor's to send: they are taken, and what they
// make holds no number that is not finite.
TEST_F(SetterNumbers, EverySetterRefusesWhatIsNotFiniteAndTakesTheRest)
{
    for (const SetterField& f : setterFields())
    {
        SCOPED_TRACE(f.message + " " + f.name);
        std::vector<float> takes = {-f.usual, 0.0f, f.usual};
        if (f.largestFloatPasses.empty())
            takes.insert(takes.begin() + 2, 3.4e38f);
        for (const float taken : takes)
        {
            const std::unique_ptr<NetMsg> msg = f.make(taken);
            const std::string printed = handled(*msg);
            EXPECT_EQ(printed.find("ERROR: "), std::string::npos) << taken << "\n" << printed;
            EXPECT_TRUE(stateOf(*view).finite()) << taken << "\n" << printed;
        }
        std::vector<std::pair<float, std::string>> refusals = {{nan, "nan is not a finite number"},
                                                               {inf, "inf is not a finite number"},
                                                               {-inf, "-inf is not a finite number"}};
        if (!f.largestFloatPasses.empty())
            refusals.emplace_back(3.4e38f, "3.4e+38 is larger than " + f.largestFloatPasses + " in magnitude");
        for (const auto& [refused, text] : refusals)
        {
            const SceneState before = stateOf(*view);
            const std::unique_ptr<NetMsg> msg = f.make(refused);
            EXPECT_EQ(handled(*msg), refusal(f.message, f.name + " " + text));
            EXPECT_TRUE(stateOf(*view) == before) << text;
        }
    }
}

// Finite numbers whose sum or turn passes the largest float where the handler places an object.
TEST_F(SetterNumbers, APositionThatAFiniteNumberWouldPutPastTheFloatsIsRefused)
{
    // Counterpoise 100 loads the VOR's base 2 m high: 2 x 3.4e38 x 0.5 passes the largest float on the way.
    NetMsgCounterpoise counterpoise;
    counterpoise.counterpoise = 100;
    NetMsgAntVORState vor;
    vor.cpsHeight = 3.4e38f;
    // Turned by a quarter turn's half, (3.4e38, 3.4e38) points 4.8e38 along y.
    NetMsgSetPlaneOrigin plane;
    plane.position = Vector(3.4e38f, 3.4e38f, 0);
    plane.angle = 0.78539819f;
    // A runway half the largest float long, then a setback of 3.4e38 beyond its far end.
    NetMsgRunwayLength length;
    length.length = 1.7e38f;
    NetMsgAntLocSetback setback;
    setback.course = 3.4e38f;
    // The glide-slope mode's elements are taken relative to the second: 3.4e38 less -3.4e38.
    NetMsgVuGSAntennaPositions elements;
    elements.elementPositions = {3.4e38f, 0, 2, -3.4e38f, 0, 4, 0, 0, 8};
    (void)handled(counterpoise);
    EXPECT_EQ(handled(length).find("ERROR: "), std::string::npos);
    const struct
    {
        NetMsg& msg;
        std::string printed;
    } cases[] = {
        {vor, refusal("NetMsgAntVORState", "VOR position z inf is not a finite number")},
        {plane, refusal("NetMsgSetPlaneOrigin", "turned position y inf is not a finite number")},
        {setback, refusal("NetMsgAntLocSetback", "course array x -inf is not a finite number")},
        {elements, refusal("NetMsgVuGSAntennaPositions", "element relative to the second 0 x inf is not a finite number")},
    };
    for (const auto& c : cases)
    {
        const SceneState before = stateOf(*view);
        EXPECT_EQ(handled(c.msg), c.printed);
        EXPECT_TRUE(stateOf(*view) == before) << c.printed;
    }
}

// Runway numbers are ints of the heading's tenth and that plus 18: the largest heading whose numbers
// fit, 21474834432 (its tenth as a float is 2147483392), is taken; the next float up is refused.
TEST_F(SetterNumbers, ARunwayHeadingIsTakenWhileItsNumbersFitAnInt)
{
    NetMsgRunwayHeading heading;
    heading.headingDeg = 21474834432.0f;
    EXPECT_EQ(handled(heading).find("ERROR: "), std::string::npos);
    // 2147483410 = 36 * 59652316 + 34.
    EXPECT_EQ(view->runway->getLabel(), "Runway 2147483392 / 34");
    heading.headingDeg = std::nextafter(21474834432.0f, inf);
    EXPECT_EQ(handled(heading), refusal("NetMsgRunwayHeading", "heading 2.14748e+10 is larger than 2.14748e+10 in magnitude"));
    EXPECT_EQ(view->runway->getLabel(), "Runway 2147483392 / 34");
}

// In glide-slope mode the offset goes to the mode's own handler, which refuses what is not finite too.
TEST_F(SetterNumbers, TheGlideSlopeModesOffsetRefusesWhatIsNotFinite)
{
    NetMsgVuGSInit init;
    (void)printedBy([&] { init.onMessageArrived(); });
    ASSERT_NE(view->vugsGsArray, nullptr);
    const Vector at = view->vugsGsArray->getPosition();
    auto offset = std::make_unique<NetMsgAntGsOffset>();
    offset->offset = -inf;
    std::unique_ptr<NetMsg> msg = std::move(offset);
    EXPECT_EQ(printedBy([&] { ManagerSerializableNetMsgMap::dispatchNetMsg(msg); }),
              refusal("NetMsgAntGsOffset", "offset -inf is not a finite number"));
    EXPECT_EQ(view->vugsGsArray->getPosition(), at);
}

// Where the engine's cube message puts a red cube of 4 m: 25 m from the view's camera at (150, 125, 125),
// right of the middle of the window, clear of the glide-slope window.
const Vector cubeAt(127.5f, 125, 111);

// The cube request, whose 12-byte reply shows that every frame before it on its connection has been handled.
test::Bytes cubeRequest()
{
    test::Bytes position;
    for (const float f : {cubeAt.x, cubeAt.y, cubeAt.z})
        test::appendFloat(position, f);
    return test::frame(0xA9CC57BF, position);
}

test::Bytes framesOf(const std::vector<std::unique_ptr<NetMsg>>& messages)
{
    test::Bytes frames;
    for (const auto& msg : messages)
    {
        const test::Bytes one = catalog_test::frameOf(*msg);
        frames.insert(frames.end(), one.begin(), one.end());
    }
    const test::Bytes cube = cubeRequest();
    frames.insert(frames.end(), cube.begin(), cube.end());
    return frames;
}

// The editor's runway sizes that once ended the program at the next frame drawn.
std::vector<std::unique_ptr<NetMsg>> runwaySizesOnceFatal()
{
    std::vector<std::unique_ptr<NetMsg>> messages;
    auto length = std::make_unique<NetMsgRunwayLength>();
    length->length = -500;
    messages.push_back(std::move(length));
    for (const float width : {nan, 0.0f})
    {
        auto w = std::make_unique<NetMsgRunwayWidth>();
        w->width = width;
        messages.push_back(std::move(w));
    }
    return messages;
}

// Every setter field with a negative, a zero, NaN, both infinities, the largest float and its usual value.
std::vector<std::unique_ptr<NetMsg>> setterStorm(std::size_t& refusals)
{
    std::vector<std::unique_ptr<NetMsg>> messages;
    refusals = 0;
    for (const SetterField& f : setterFields())
    {
        for (const float v : {-f.usual, 0.0f, nan, inf, -inf, 3.4e38f, f.usual})
            messages.push_back(f.make(v));
        refusals += f.largestFloatPasses.empty() ? 3 : 4;
    }
    return messages;
}

using ViewAndPath = std::tuple<const char*, const char*>;

class SetterStormView : public catalog_test::RegisteredCatalog, public ::testing::WithParamInterface<ViewAndPath>
{
};

// Each view on each GL path meets the editor's runway sizes that once ended the program, then every
// setter with every bad number, on one connection: the refused numbers are named, one line each, no GL
// call fails, and the view goes on drawing: it answers a cube request behind each and one on a new
// connection, and draws the cube.
TEST_P(SetterStormView, KeepsDrawingAndServingAfterEverySetterWithEveryBadNumber)
{
    if (!test::haveDisplay())
        GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
    const auto [switches, glPath] = GetParam();
    constexpr int size = 512;
    std::vector<std::string> args = test::sceneScreenshotArgs(glPath, size);
    std::erase(args, "{vutovk=1}");
    for (std::string_view rest = switches; !rest.empty();)
    {
        const auto end = rest.find('}') + 1;
        args.emplace_back(rest.substr(0, end));
        rest.remove_prefix(end);
    }
    ::testing::internal::CaptureStdout();
    auto view = test::FramedVuTovk::New(args);
    const std::string startUp = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ManagerWindowing::windowExists()) << startUp;
    ASSERT_TRUE(test::prepareWindowForScreenshots(ManagerWindowing::getWindow()));
    const auto port = static_cast<std::uint16_t>(
        std::stoul(ManagerEnvironmentConfiguration::getVariableValue("NetServerListenPort")));

    // Each round's frames end with a cube request; the next round goes out once its reply has come and
    // three more frames have been drawn. The last round is a new connection's.
    std::size_t refusals = 0;
    const struct
    {
        bool newConnection;
        test::Bytes frames;
    } rounds[] = {{true, framesOf(runwaySizesOnceFatal())}, {false, framesOf(setterStorm(refusals))},
                  {true, cubeRequest()}};
    std::unique_ptr<test::EditorClient> editor;
    ++refusals; // the NaN width
    std::size_t round = 0;
    bool sent = false;
    test::Bytes reply;
    int answeredAt = -1;
    std::optional<test::Screenshot> shot;
    std::pair<int, int> cubePixel;
    view->onFrame = [&](test::FramedVuTovk& v) {
        if (v.frames > 3000 || shot)
            v.kelmShutdownEngine();
        if (!test::allModelsHaveArrived(v) || (answeredAt >= 0 && v.frames < answeredAt + 3))
            return;
        if (round == std::size(rounds))
        {
            shot = test::screenshotWindow(ManagerWindowing::getWindow());
            cubePixel = test::pixelOf(*v.getCamera(), cubeAt, size, size);
            return;
        }
        if (!sent)
        {
            sent = true;
            if (rounds[round].newConnection)
                editor = std::make_unique<test::EditorClient>(test::EditorClient::Transport::TCP, port);
            EXPECT_TRUE(editor->send(rounds[round].frames));
        }
        const test::Bytes got = editor->receive(12 - reply.size(), std::chrono::milliseconds(5));
        reply.insert(reply.end(), got.begin(), got.end());
        if (reply.size() == 12)
        {
            ++round;
            sent = false;
            reply.clear();
            answeredAt = v.frames;
            // The application windows stand where the GUI's settings file last put them: they leave the
            // scene to the screenshot.
            v.vugsMode = v.varloMode = false;
        }
    };
    const std::string printed = test::runAndDelete(view);
    EXPECT_EQ(round, std::size(rounds)) << printed;
    EXPECT_EQ(test::occurrences(printed, "; the message is refused and the scene stays as it was\n"), refusals) << printed;
    EXPECT_EQ(printed.find("GL ERROR"), std::string::npos) << printed;
    ASSERT_TRUE(shot.has_value()) << printed;
    // The cube's picture is red 180 over green and blue 30 where it has no highlight; white light keeps
    // that ratio of 6 however dim. The views around it are black or the grass's green.
    int red = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
        {
            const test::Rgb& p = shot->at(cubePixel.first + dx, cubePixel.second + dy);
            red += p[0] >= 20 && p[0] >= 3 * std::max(p[1], p[2]);
        }
    EXPECT_GE(red, 20) << "around " << cubePixel.first << ", " << cubePixel.second;
}

INSTANTIATE_TEST_SUITE_P(ViewsAndGLPaths, SetterStormView,
                         ::testing::Combine(::testing::Values("{vutovk=1}", "{vutovk=0}", "{vutovk=0}{vugs=1}"),
                                            ::testing::Values("2.1", "3.3")),
                         [](const auto& info) {
                             const std::string view = std::get<0>(info.param);
                             return std::string(view == "{vutovk=1}" ? "Full" : view == "{vutovk=0}" ? "Bare" : "GlideSlope") +
                                    (std::string(std::get<1>(info.param)) == "2.1" ? "FixedFunction" : "Shaders");
                         });

} // namespace
} // namespace Kelm
