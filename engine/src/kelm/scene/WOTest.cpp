/*
 * Tests the base world object. Ids, and the selection colours built from them, are checked in
 * fresh processes so that the id counter starts at its first value. Other tests cover the text of
 * toString and getClassName, and setting, replacing and posing models. They also cover a model
 * whose data loads later, the missing-model prompt, printed key events, and the two errors that
 * end the program.
 */
#include "scene/WO.h"

#include "camera/CameraStandardEZNav.h"
#include "core/KelmTestSupport.h"
#include "core/SceneTestSupport.h"
#include "core/StdoutToStderr.h"
#include "model/Model.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <source_location>
#include <sstream>
#include <string>
#include <utility>

// Outside every namespace, so its name has no scope at all.
static std::string nameFromGlobalFunction(const Kelm::WO& wo)
{
    return wo.getClassName(std::source_location::current());
}

namespace Kelm
{

namespace probe
{

// Function names of every shape getClassName meets: a return type with scopes and template
// arguments, a parameter list with scopes, a template's "[with ...]" suffix and a lambda.
struct Turret
{
    static std::pair<int, std::string> aim(const WO& wo, Model*, bool)
    {
        // The return type and the scoped parameter list are both stripped, leaving only the
        // enclosing struct.
        return {0, wo.getClassName(std::source_location::current())};
    }
    std::string fromLambda(const WO& wo) const
    {
        // The call sits inside a lambda within fromLambda, yet the expected name is still the
        // struct's.
        return [&wo] { return wo.getClassName(std::source_location::current()); }();
    }
};

template <typename T> struct Holder
{
    // Expected as Holder<T>: the template parameter is kept, not the argument int.
    static std::string where(const WO& wo) { return wo.getClassName(std::source_location::current()); }
};

} // namespace probe

namespace
{

using WOPtr = std::unique_ptr<WO>;

// Formats a pointer as a stream does, to build the addresses that toString is expected to print.
std::string streamed(const void* p)
{
    std::ostringstream text;
    text << p;
    return text.str();
}

// Remembers the colour it was asked to draw for picking.
class RecordingModel : public Model
{
public:
    using Model::Model;
    void renderSelection(const Camera&, std::uint8_t r, std::uint8_t g, std::uint8_t b) override
    {
        selectionBytes = {r, g, b};
    }
    std::array<std::uint8_t, 3> selectionBytes{};
};

// A world object made without its creation step, so it has no model.
class BareWO : public WO
{
public:
    static BareWO* New() { return new BareWO(); }
};

} // namespace

TEST(WOIdentity, FirstIdOfAProcessIsOneAndIdsContinueAfterAnEngineReset)
{
    // A child process starts the id counter afresh, whatever ids this test binary has already
    // used.
    const auto child = test::runInFreshProcess([] {
        WO* first = WO::New();
        WO* second = WO::New();
        std::cout << "ids " << first->getID() << " " << second->getID() << "\n";
        delete static_cast<IFace*>(first);
        delete static_cast<IFace*>(second);
        // An engine reset deletes one view and builds the next; the counter runs on.
        test::SceneTestView::New().reset();
        test::SceneTestView::Ptr next = test::SceneTestView::New();
        WO* afterReset = WO::New();
        // 3 here shows that neither the view's deletion nor the new view reset the counter.
        std::cout << "after reset " << afterReset->getID() << "\n";
        delete static_cast<IFace*>(afterReset);
        return 0;
    });
    EXPECT_EQ(child.exitStatus, 0) << child.output;
    EXPECT_NE(child.output.find("ids 1 2\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("after reset 3\n"), std::string::npos) << child.output;
}

TEST(WOIdentity, SelectionColourAndPickingBytesComeFromTheId)
{
    const auto child = test::runInFreshProcess([] {
        // Ids are never reused, so reaching 0x123456 means making the objects before it.
        while (true)
        {
            WO* wo = WO::New();
            // Each earlier object is deleted within its pass, so the loop only advances the id.
            if (wo->getID() == 0x123456)
            {
                // The colour holds the id's bytes lowest first, so 0x123456 gives 56, 34, 12 in
                // hex.
                const auto colour = wo->getSelectionColor();
                std::cout << std::hex << "colour " << int(colour[0]) << " " << int(colour[1]) << " "
                          << int(colour[2]) << "\n";
                auto* model = new RecordingModel(wo);
                wo->setModel(model);
                const std::unique_ptr<Camera> cam(new CameraStandardEZNav(nullptr, nullptr));
                // renderSelection hands the model the same bytes highest first as red, green and
                // blue, hence 12 34 56.
                wo->renderSelection(*cam);
                std::cout << "picked " << int(model->selectionBytes[0]) << " " << int(model->selectionBytes[1])
                          << " " << int(model->selectionBytes[2]) << "\n";
                delete static_cast<IFace*>(wo);
                return 0;
            }
            delete static_cast<IFace*>(wo);
        }
    });
    EXPECT_EQ(child.exitStatus, 0) << child.output;
    EXPECT_NE(child.output.find("colour 56 34 12\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("picked 12 34 56\n"), std::string::npos) << child.output;
}

TEST(WOText, ToStringOfATopLevelObject)
{
    WOPtr wo(WO::New());
    wo->setLabel("mast");
    const std::string addr = streamed(wo.get());
    const std::string id = std::to_string(wo->getID());
    // A top-level object prints 0 and an empty label for its parent, and its class type names the
    // address again.
    EXPECT_EQ(wo->toString(0), "|----------\n"
                               "|woID: " + id + "   Label: 'mast'   addr: '" + addr + "'\n"
                               "|parentWO addr:0   parentWOID: 0   parentLabel: ''\n"
                               "|Class Type: 'WO base (ptr addr " + addr + ") '   Num children: 0\n"
                               "|----------\n");
    // Three blanks per level, also before each part of the parent line.
    const std::string indented = wo->toString(1);
    // Three blanks, the bar, ten dashes and the newline make 15 characters.
    EXPECT_EQ(indented.substr(0, 15), "   |----------\n");
    EXPECT_NE(indented.find("   |parentWO addr:0      parentWOID: 0      parentLabel: ''\n"), std::string::npos)
        << indented;
}

TEST(WOText, ClassNameIsTheScopeOfTheFunction)
{
    WOPtr wo(WO::New());
    EXPECT_EQ(probe::Turret::aim(*wo, nullptr, true).second, "Turret");
    EXPECT_EQ(probe::Turret().fromLambda(*wo), "Turret");
    EXPECT_EQ(probe::Holder<int>::where(*wo), "Holder<T>");
    // Without any scope the function's own name is all there is.
    EXPECT_EQ(nameFromGlobalFunction(*wo), "nameFromGlobalFunction");
}

TEST(WOModel, SettingTheCurrentModelAgainKeepsItAlive)
{
    WOPtr wo(WO::New());
    Model* original = wo->getModel();
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(original->getParentWO(), wo.get());
    // Deletion of the replaced model is asked for, but the model being replaced is also the new
    // one, so it stays.
    wo->setModel(original, true);
    EXPECT_EQ(wo->getModel(), original);
    // A replaced model is deleted unless the caller keeps it.
    auto* replacement = new Model(wo.get());
    // false leaves the original model undeleted and in the test's hands.
    wo->setModel(replacement, false);
    EXPECT_EQ(wo->getModel(), replacement);
    delete original;
}

TEST(WOModel, PoseGoesThroughTheModel)
{
    WOPtr wo(WO::New());
    wo->setPosition(1, 2, 3);
    EXPECT_EQ(wo->getModel()->getPosition(), Vector(1, 2, 3));
    wo->moveRelative(Vector(1, 1, 1));
    EXPECT_EQ(wo->getPosition(), Vector(2, 3, 4));
    wo->rotateAboutGlobalY(1.5707964f);
    // A quarter turn about y takes x to -z.
    EXPECT_NEAR(wo->getLookDirection().z, -1, 1e-6f);
    // The display matrix returns to a default Mat4, yet the pose still holds the position checked
    // below.
    wo->resetDisplayMatrix();
    EXPECT_EQ(wo->getDisplayMatrix(), Mat4());
    // Column 3, row 1 is the y of the position (2, 3, 4).
    EXPECT_EQ(wo->getPose().at(3, 1), 3);
}

TEST(WOModel, AFileModelExistsAtOnceAndItsTasksWaitForTheData)
{
    // The model exists as soon as New returns, while its shared data is still absent.
    WOPtr wo(WO::New("models/cube4x4x4redShinyPlastic_pp.wrl", Vector(1, 1, 1), mstAUTO));
    ASSERT_NE(wo->getModel(), nullptr);
    EXPECT_EQ(wo->getModel()->getParentWO(), wo.get());
    EXPECT_EQ(wo->getModel()->getModelDataShared(), nullptr);
    bool ran = false;
    wo->enqueueTask([&ran] { ran = true; });
    // The task is held back rather than run while the data is missing.
    EXPECT_FALSE(ran);
    // The pose is usable before the data arrives.
    wo->setPosition(10, 20, 5);
    EXPECT_EQ(wo->getPosition(), Vector(10, 20, 5));
}

TEST(WOModel, TheDefaultCameraIsAWorldObjectWithAModelAndAPose)
{
    const std::unique_ptr<Camera> cam(new CameraStandardEZNav(nullptr, nullptr));
    ASSERT_NE(cam->getModel(), nullptr);
    EXPECT_EQ(cam->getModel()->getParentWO(), cam.get());
    cam->setPosition(15, 15, 10);
    cam->rotateAboutGlobalZ(1.5707964f);
    // Column 3, row 0 holds the x of the position.
    EXPECT_EQ(cam->getPose().at(3, 0), 15);
    // A quarter turn about z brings the look direction to +y.
    EXPECT_NEAR(cam->getLookDirection().y, 1, 1e-6f);
}

TEST(WOModel, MissingModelIsReportedAndWaitsForAKey)
{
    WOPtr wo(BareWO::New());
    ::testing::internal::CaptureStdout();
    // A single newline answers the ENTER that the report waits for.
    std::istringstream key("\n");
    auto* previous = std::cin.rdbuf(key.rdbuf());
    wo->checkModelIsSet();
    std::cin.rdbuf(previous);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Model is nullptr! This does not comform with Kelm best standards and practices!\n"
              "Press ENTER to continue.\n");
    // Position 1 shows that exactly the one newline was consumed.
    EXPECT_EQ(key.tellg(), 1);
}

TEST(WOKeys, KeyEventsArePrintedWithTheObject)
{
    WOPtr wo(WO::New());
    wo->setLabel("rwy");
    SDL_KeyboardEvent key{};
    // SDLK_a is the character code 97, which the printed lines show.
    key.keysym.sym = SDLK_a;
    ::testing::internal::CaptureStdout();
    wo->onKeyDown(key);
    wo->onKeyUp(key);
    const std::string id = std::to_string(wo->getID());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "WO::onKeyDown() '97' woID " + id + " - 'rwy'\nWO::onKeyUp() '97' woID " + id + " - 'rwy'\n");
}

TEST(WODeathTest, AForeignModelEndsTheProgram)
{
    WOPtr owner(WO::New());
    WOPtr other(WO::New());
    // The model names owner as its parent but is given to other. Output goes to stderr, where
    // EXPECT_EXIT matches it, and stdin reads nothing, so the ENTER prompt cannot block before
    // exit code 255.
    EXPECT_EXIT((testing::sendStdoutToStderr(), testing::readStdinFromNowhere(),
                 other->setModel(new Model(owner.get()), true)),
                ::testing::ExitedWithCode(255),
                "ERROR: WO::setModel\\(\\). In passed model must\n"
                "   have been created using this WO as the parentWO\n"
                "   constructor parameter.\n"
                "   Press ENTER to exit.\n");
}

TEST(WODeathTest, ATaskWithoutAModelAborts)
{
    WOPtr wo(BareWO::New());
    // The message names this test file and a line, so it reports where enqueueTask was called
    // from, and the regex matches the line with a digits pattern.
    EXPECT_DEATH((testing::sendStdoutToStderr(), wo->enqueueTask([] {})),
                 "WOTest.cpp:[0-9]+: ERROR: this->model is nullptr. Cannot enqueue a task! Let's crash here while "
                 "you fix it...");
}

} // namespace Kelm
