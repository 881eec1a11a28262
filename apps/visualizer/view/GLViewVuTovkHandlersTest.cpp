/*
 * Tests for GLViewVuTovk's network message handlers: each test fills a message's fields, runs its
 * onMessageArrived through a capture helper, and checks both the printed text and what changed
 * among the scene's world objects. The VuTovkHandlers fixture builds a windowless view with the
 * airport scene and waits for the VOR antenna's models before each test.
 * VuTovkHandlersWithoutScene builds a bare view instead. Some changes wait until a model's data
 * has loaded, so those tests drive frames with updateWorld until the models arrive. The localizer
 * and runway handlers rebuild their objects: the view's pointer changes, the old object is queued
 * in pendingDeletions, and the new one takes its place in the world lists.
 */
#include "gui/WOFTGLString.h"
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
#include "messages/NetMsgSetModelType.h"
#include "messages/NetMsgUpdateUnit.h"
#include "messages/NetMsgVuGSAntennaPositions.h"
#include "model/BoundingBox.h"
#include "model/MGLCylinder.h"
#include "model/Model.h"
#include "model/ModelMeshSkin.h"
#include "net/NetMsgID.h"
#include "view/VuTovkTestSupport.h"
#include "core/VectorTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Kelm
{
namespace
{

// Returns everything printed while the message is handled, so a handler's output can be compared
// with its expected text.
std::string handled(NetMsg& msg) { return test::captured([&msg] { msg.onMessageArrived(); }); }

// Objects that a handler builds print lines of their own before the handler's text.
void expectEndsWith(const std::string& printed, const std::string& tail)
{
    // On failure the message shows the expected tail first and then the whole output.
    EXPECT_TRUE(printed.ends_with(tail)) << "expected last:\n" << tail << "printed:\n" << printed;
}

// Runs frames until the object's models have arrived, keeping what they printed.
std::string framesUntilArrived(GLViewVuTovk& view, const WO& wo)
{
    // Collects the output of every frame run here, including the changes that deferred callbacks
    // print when they are applied.
    std::string printed;
    // Gives up after 200 frames of 10 ms, about two seconds, so a model that never loads fails the
    // EXPECT below instead of hanging the test.
    for (int frame = 0; frame < 200 && !GLViewVuTovk::modelsHaveArrived(wo); ++frame)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        printed += test::captured([&view] { view.updateWorld(); });
    }
    EXPECT_TRUE(GLViewVuTovk::modelsHaveArrived(wo));
    // Runs one more frame after arrival so that changes waiting on the loaded data are applied and
    // their text is kept.
    printed += test::captured([&view] { view.updateWorld(); });
    return printed;
}

float mastHeight(const WOAntennaLoc& array, std::size_t mast)
{
    // The mast index picks a child of the array. at() throws on an index past the children, and
    // the reference dynamic_cast throws std::bad_cast if that child's model is not a cylinder.
    return dynamic_cast<const MGLCylinder&>(*array.getChildren().at(mast)->getModel()).getHeight();
}

// Reads only the first mast's first skin, so the checks below assume it shows the array's colour.
kelmColor4f mastColour(WOAntennaLoc& array) { return array.getChildren().at(0)->getModel()->getSkin(0).getAmbient(); }

// Compares exactly and leaves alpha unchecked. This works because the expected values are exact
// fractions of 256.
void expectColour(const kelmColor4f& c, float r, float g, float b)
{
    EXPECT_EQ(c.r, r);
    EXPECT_EQ(c.g, g);
    EXPECT_EQ(c.b, b);
}

// Bytes become colours by 1/256: 255 is 0.99609375, 128 is 0.5.
constexpr float byte255 = 255.0f / 256;
// 128/256 is exactly 0.5, so exact float comparison holds for this value.
constexpr float byte128 = 0.5f;

// The full airport scene, with its models loaded.
class VuTovkHandlers : public catalog_test::RegisteredCatalog
{
protected:
    void SetUp() override
    {
        // This argument list brings in the full scene; the tests without a scene pass an empty
        // list and get none of these objects.
        view = test::newWindowlessVuTovk({"{vutovk=1}"});
        ASSERT_NE(view->vorAntenna, nullptr);
        // ASSERTs in SetUp stop the test if the antenna is absent or its models never load.
        ASSERT_TRUE(test::waitForModels(*view, *view->vorAntenna));
    }

    // Each test gets a fresh view from SetUp.
    test::VuTovkPtr view;
};

TEST_F(VuTovkHandlers, GlideSlopeArrayTakesSetbackOffsetAnglesAndElements)
{
    // A reference to the scene's glide-slope array, which starts at (20, 20, 0).
    WOAntennaGS& gs = *view->gsArray;
    ASSERT_EQ(gs.getPosition(), Vector(20, 20, 0)) << "where the scene puts it";

    NetMsgAntGsSetback setback;
    setback.setback = 30;
    // The setback sets x to its negation: 30 gives x = -30, and y stays at 20.
    expectEndsWith(handled(setback), catalog_test::netMsgHeaderLines("NetMsgAntGsSetback") + "   Payload: Course Setback 30m...\n\n");
    EXPECT_EQ(gs.getPosition(), Vector(-30, 20, 0));

    NetMsgAntGsOffset offset;
    offset.offset = -7.5f;
    // The offset sets y directly: -7.5 gives y = -7.5, and x keeps the -30 from the setback.
    expectEndsWith(handled(offset), catalog_test::netMsgHeaderLines("NetMsgAntGsOffset") + "   Payload: Course Offset -7.5m...\n\n");
    EXPECT_EQ(gs.getPosition(), Vector(-30, -7.5f, 0));

    NetMsgAntGsArrayRotationDeg rotation;
    rotation.rotationDeg = 12;
    // The printed text of the rotation and angle handlers is not checked; only the stored degrees
    // are.
    handled(rotation);
    NetMsgAntGsGlidePathAngle angle;
    angle.glidePathAngleDeg = 3;
    handled(angle);
    EXPECT_EQ(gs.arrayRotationDeg, 12);
    EXPECT_EQ(gs.glidePathAngleDeg, 3);

    // Two course elements and one clearance element; the mast stands at the clearance element.
    NetMsgAntGsElementPositions elements;
    // Positions are flat x, y, z triples. Six floats give two course elements, (0,0,1) and
    // (0,0,2), and three give one clearance element, (0,4,3).
    elements.courseElements = {0, 0, 1, 0, 0, 2};
    elements.clearanceElements = {0, 4, 3};
    const std::string printed = handled(elements);
    // Uses find, so the handler's text only has to appear somewhere in the output, not at its end.
    EXPECT_NE(printed.find("   Payload: 2...\n(0.000, 0.000, 1.000)\n(0.000, 0.000, 2.000)\n   Clearance: 1...\n"
                           "(0.000, 4.000, 3.000)\n\n"),
              std::string::npos)
        << printed;
    EXPECT_EQ(gs.courseElements.size(), 2u);
    EXPECT_EQ(gs.clearanceElements.size(), 1u);
    // Setting element positions leaves the array's own position unchanged.
    EXPECT_EQ(gs.getPosition(), Vector(-30, -7.5f, 0)) << "the array stays";
}

TEST_F(VuTovkHandlers, LocalizerMainHeightsStandEachArrayAtHalfItsMasts)
{
    NetMsgAntLocMainHeight heights;
    heights.course = 3;
    heights.clearance = 5;
    // The payload text has no space between "Course" and its value.
    expectEndsWith(handled(heights), catalog_test::netMsgHeaderLines("NetMsgAntLocMainHeight") + "   Payload: Course3 Clearance: 5...\n\n");
    WOAntennaLoc& course = *view->locCourseArray;
    WOAntennaLoc& clearance = *view->locClearanceArray;
    // z is half the mast height: course 3 gives 1.5 and clearance 5 gives 2.5. x and y keep the
    // scene's values.
    EXPECT_EQ(course.getPosition(), Vector(50, 0, 1.5f)) << "x and y where the scene put it";
    EXPECT_EQ(clearance.getPosition(), Vector(0, 0, 2.5f));
    // Each array's first three masts take the height that was sent.
    for (std::size_t mast = 0; mast < 3; ++mast)
    {
        EXPECT_EQ(mastHeight(course, mast), 3);
        EXPECT_EQ(mastHeight(clearance, mast), 5);
    }
    // Colours as bytes: the course array is (255, 128, 0) and the clearance array is (255, 255,
    // 0).
    expectColour(mastColour(course), byte255, byte128, 0);
    expectColour(mastColour(clearance), byte255, byte255, 0);
}

// The runway's box is 375 long: setbacks count from its far end.
TEST_F(VuTovkHandlers, LocalizerOffsetsAndSetbacksFromTheRunwaysEnd)
{
    NetMsgAntLocMainHeight heights;
    heights.course = 4;
    heights.clearance = 6;
    // Heights are set first, so z is 4/2 = 2 and 6/2 = 3. This shows that offsets and setbacks
    // leave z alone.
    handled(heights);
    NetMsgAntLocOffset offset;
    offset.course = 4;
    offset.clearance = -6;
    expectEndsWith(handled(offset), catalog_test::netMsgHeaderLines("NetMsgAntLocOffset") + "   Payload: Course4 Clearance: -6...\n\n");
    // The offset sets only y: 4 for the course array and -6 for the clearance array.
    EXPECT_EQ(view->locCourseArray->getPosition(), Vector(50, 4, 2));
    EXPECT_EQ(view->locClearanceArray->getPosition(), Vector(0, -6, 3));

    NetMsgAntLocSetback setback;
    setback.course = 300;
    setback.clearance = 320;
    expectEndsWith(handled(setback),
                   catalog_test::netMsgHeaderLines("NetMsgAntLocSetback") + "   Payload: Course300 Clearence: 320...\n\n");
    // x = -(375 + setback), counted from the runway's far end: 300 gives -675 and 320 gives -695.
    // y and z keep their earlier values.
    EXPECT_EQ(view->locCourseArray->getPosition(), Vector(-(375 + 300), 4, 2));
    EXPECT_EQ(view->locClearanceArray->getPosition(), Vector(-(375 + 320), -6, 3));
}

// A rebuilt array stands where the old one stood, turned as it was, at twice the old z as its
// height; arrays at one point are set 0.05 m apart along the clearance array's own x axis.
TEST_F(VuTovkHandlers, RebuiltArraysKeepPlaceAndTurnAndStepApartWhenTheyMeet)
{
    // The first row of the model's display matrix is taken as the array's facing direction, to
    // check its turn.
    const auto lookOf = [](const WO& wo) {
        const Mat4& m = wo.getModel()->getDisplayMatrix();
        return Vector(m.at(0, 0), m.at(0, 1), m.at(0, 2));
    };
    NetMsgAntLocMainHeight heights;
    heights.course = 4;
    heights.clearance = 4;
    // Equal heights of 4 put both arrays at z = 2, which the rebuild doubles back into a mast
    // height of 4.
    handled(heights);
    NetMsgAntLocArrayRot rotation;
    rotation.course = 0.5f;
    rotation.clearance = 1.0f;
    expectEndsWith(handled(rotation),
                   catalog_test::netMsgHeaderLines("NetMsgAntLocArrayRot") + "   Payload: Course0.5 Clearance: 1...\n\n");
    // Rotations are in radians: 0.5 makes the course array face (cos 0.5, sin 0.5, 0).
    test::expectNear(lookOf(*view->locCourseArray), Vector(std::cos(0.5f), std::sin(0.5f), 0), 1e-6f);

    struct Case
    {
        const char* name;
        Vector course;    // before the rebuild
        Vector clearance; // before the rebuild
        Vector clearanceAfter;
    };
    // The step is 0.05 m along the clearance array's own x axis, which after its 1.0 rad turn
    // points along (cos 1, sin 1, 0).
    const Vector step = Vector(std::cos(1.0f), std::sin(1.0f), 0) * 0.05f;
    // "apart" leaves both arrays in place. "at one point" stacks both at (-10, 3, 2), so only the
    // clearance array is expected to move by the step.
    const Case cases[] = {
        {"apart", Vector(50, 0, 2), Vector(0, 0, 2), Vector(0, 0, 2)},
        {"at one point", Vector(-10, 3, 2), Vector(-10, 3, 2), Vector(-10, 3, 2) + step},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Positions are set directly to give each case its starting places before the rebuild.
        view->locCourseArray->setPosition(c.course);
        view->locClearanceArray->setPosition(c.clearance);
        // The old pointers are kept to prove both arrays are replaced rather than edited.
        WOAntennaLoc* oldCourse = view->locCourseArray;
        WOAntennaLoc* oldClearance = view->locClearanceArray;
        NetMsgAntLocElementPositions elements;
        // Only clearance elements are sent, two of them at (0,0,0) and (0,2,0), so the course
        // array is rebuilt with no masts.
        elements.clearanceElements = {0, 0, 0, 0, 2, 0};
        expectEndsWith(handled(elements),
                  catalog_test::netMsgHeaderLines("NetMsgAntLocElementPositions") + "   Payload: 0...\n   Clearance: 2...\n\n");

        WOAntennaLoc& course = *view->locCourseArray;
        WOAntennaLoc& clearance = *view->locClearanceArray;
        EXPECT_NE(&course, oldCourse);
        EXPECT_NE(&clearance, oldClearance);
        // Each old array is queued for deletion exactly once, not freed during the handler.
        EXPECT_EQ(std::count(view->pendingDeletions.begin(), view->pendingDeletions.end(), oldCourse), 1);
        EXPECT_EQ(std::count(view->pendingDeletions.begin(), view->pendingDeletions.end(), oldClearance), 1);
        // Both the world container and the localizer list must hold the new arrays and no longer
        // hold the old ones.
        for (WorldContainer* list : {static_cast<WorldContainer*>(view->getWorldContainer()),
                                     static_cast<WorldContainer*>(view->locLst)})
        {
            EXPECT_TRUE(list->contains(&course) && list->contains(&clearance));
            EXPECT_FALSE(list->contains(oldCourse) || list->contains(oldClearance));
        }
        EXPECT_EQ(course.elementCount, 0) << "no masts";
        EXPECT_EQ(clearance.elementCount, 2);
        // The mast height comes from doubling the old z of 2, since no height message is sent for
        // the rebuild.
        EXPECT_EQ(mastHeight(clearance, 0), 4) << "twice the old z";
        EXPECT_EQ(course.getPosition(), c.course);
        test::expectNear(clearance.getPosition(), c.clearanceAfter, 1e-5f);
        test::expectNear(lookOf(course), Vector(std::cos(0.5f), std::sin(0.5f), 0), 1e-6f);
        test::expectNear(lookOf(clearance), Vector(std::cos(1.0f), std::sin(1.0f), 0), 1e-6f);
        // The rebuilt clearance array is (0, 128, 255) in bytes, unlike the (255, 255, 0) the
        // height handler leaves.
        expectColour(mastColour(clearance), 0, byte128, byte255);
        EXPECT_EQ(course.getLabel(), "antenna course");
        EXPECT_EQ(clearance.getLabel(), "Ant Clearance");
    }
}

// The second element becomes the array's place; elements keep their places in the world.
TEST_F(VuTovkHandlers, GlideSlopeModeElementsAreRebasedOnTheSecondElement)
{
    NetMsgVuGSAntennaPositions positions;
    // Three element positions as flat triples. The second one, (10, 5, 4), supplies the array's
    // new x and y.
    positions.elementPositions = {0, 0, 2, 10, 5, 4, 20, 10, 8};
    // The full scene has no glide-slope mode.
    expectEndsWith(handled(positions), "Error: Glide-slope-mode antenna array does not exist...\n");

    WOAntennaGS* array = nullptr;
    // The array's construction output is thrown away; only the pointer is kept.
    test::captured([&array] { array = WOAntennaGS::New({0, 0, 0}, {0, 0, 0}, 15.24f); });
    array->setPosition(Vector(1, 1, 3));
    view->getWorldContainer()->push_back(array);
    // The array is registered as the glide-slope-mode array so the handler finds it. It is also in
    // the world container, so frames load its models.
    view->vugsGsArray = array;
    ASSERT_TRUE(test::waitForModels(*view, *array));

    const std::string rebased = handled(positions);
    // With the array present, the handler prints no message text at all.
    EXPECT_EQ(rebased.find("NetMsg"), std::string::npos) << "no text: " << rebased;
    // x and y come from the second element, (10, 5), and z keeps the array's 3.
    EXPECT_EQ(array->getPosition(), Vector(10, 5, 3));
    ASSERT_EQ(array->courseElements.size(), 3u);
    ASSERT_EQ(array->clearanceElements.size(), 3u);
    // Panels stand half a metre ahead of their element.
    const Vector worldElements[] = {Vector(0, 0, 2), Vector(10, 5, 4), Vector(20, 10, 8)};
    for (std::size_t i = 0; i < 3; ++i)
    {
        // Each panel stands at its world element plus (0.5, 0, 3): half a metre ahead in x and
        // raised by the array's own z of 3.
        test::expectNear(array->courseElements[i]->getPosition(), worldElements[i] + Vector(0.5f, 0, 3), 1e-4f);
        test::expectNear(array->clearanceElements[i]->getPosition(), worldElements[i] + Vector(0.5f, 0, 3), 1e-4f);
    }

    // Glide-slope mode's own array, standing at the origin, moves the same way.
    test::captured([this] { view->VuGSInit(); });
    ASSERT_NE(view->vugsGsArray, array);
    ASSERT_TRUE(test::waitForModels(*view, *view->vugsGsArray));
    EXPECT_EQ(handled(positions).find("NetMsg"), std::string::npos);
    // Only x and y move to the second element; this array's z of 0 is kept.
    EXPECT_EQ(view->vugsGsArray->getPosition(), Vector(10, 5, 0));
    EXPECT_EQ(view->vugsGsArray->courseElements.size(), 3u);
}

// The road's box is 375 x 10 x 0.5 in the full scene.
TEST_F(VuTovkHandlers, RunwayIsReplacedForANewLengthOrWidthAndKeepsItsVisibility)
{
    struct Case
    {
        const char* name;
        // Sends the message and checks its printed text.
        std::function<void(GLViewVuTovk&)> send;
        bool hiddenBefore;
        // The expected lengths of the new runway's bounding box.
        Vector lengths;
        Vector position;
    };
    // Builds a sender for a length message whose payload must print as the given text.
    const auto length = [](float value, const char* text) {
        return [value, text](GLViewVuTovk&) {
            NetMsgRunwayLength msg;
            msg.length = value;
            expectEndsWith(handled(msg), catalog_test::netMsgHeaderLines("NetMsgRunwayLength") + "   Payload: " + text + "...\n\n");
        };
    };
    const auto width = [](float value, const char* text) {
        return [value, text](GLViewVuTovk&) {
            NetMsgRunwayWidth msg;
            msg.width = value;
            expectEndsWith(handled(msg), catalog_test::netMsgHeaderLines("NetMsgRunwayWidth") + "   Payload: " + text + "...\n\n");
        };
    };
    // In order, each on the runway the one before left.
    const Case cases[] = {
        {"length 3000", length(3000, "3000"), false, Vector(3000, 10, 0.5f), Vector(-1500, 0, 0.25f)},
        {"width 45", width(45, "45"), false, Vector(3000, 45, 0.5f), Vector(-1500, 0, 0)},
        {"hidden, length 2000", length(2000, "2000"), true, Vector(2000, 45, 0.5f), Vector(-1000, 0, 0.25f)},
        {"hidden, width 30", width(30, "30"), true, Vector(2000, 30, 0.5f), Vector(-1000, 0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WORunway* old = view->runway;
        if (c.hiddenBefore)
            old->hideRecursively();
        c.send(*view);
        WORunway* runway = view->runway;
        // The runway is replaced with a new object, not resized in place.
        ASSERT_NE(runway, old);
        test::expectNear(runway->getModel()->getBoundingBox().getLengths(), c.lengths, 1e-4f);
        test::expectNear(runway->getPosition(), c.position, 1e-4f);
        EXPECT_EQ(runway->isVisible, !c.hiddenBefore);
        EXPECT_EQ(runway->endLabel1->isVisible, !c.hiddenBefore) << "its children too";
        // Each new runway's first end label reads "09", whatever the old one showed.
        EXPECT_EQ(runway->endLabel1->getText(), "09") << "a new runway's numbers";
        // The new runway replaces the old one in the world container and in the loc, gs and dmeP
        // lists, but never joins vorLst.
        for (WorldContainer* list : {static_cast<WorldContainer*>(view->getWorldContainer()),
                                     static_cast<WorldContainer*>(view->locLst),
                                     static_cast<WorldContainer*>(view->gsLst),
                                     static_cast<WorldContainer*>(view->dmePLst)})
        {
            EXPECT_TRUE(list->contains(runway));
            EXPECT_FALSE(list->contains(old));
        }
        EXPECT_FALSE(view->vorLst->contains(runway));
        EXPECT_NE(std::find(view->pendingDeletions.begin(), view->pendingDeletions.end(), old),
                  view->pendingDeletions.end());
    }

    NetMsgRunwayHeading heading;
    heading.headingDeg = 270;
    // A heading of 270 gives "27" on the first end and "9" on the second, without the leading zero
    // a new runway's "09" has.
    expectEndsWith(handled(heading), catalog_test::netMsgHeaderLines("NetMsgRunwayHeading") + "   Payload: 270...\n\n");
    EXPECT_EQ(view->runway->endLabel1->getText(), "27");
    EXPECT_EQ(view->runway->endLabel2->getText(), "9");
}

// Counterpoise 100 loads the base at 100 x 1.1286682e-3 of its file's 17.72 m: h = 2 m. The VOR's
// z is h x Cps Height / 2 + Ground: 2 for height 2 on the ground, 2h + 3 = 7 for height 4 on 3.
TEST_F(VuTovkHandlers, VORStateWaitsForTheRebuiltBaseAndTheLatestStateWins)
{
    NetMsgCounterpoise counterpoise;
    counterpoise.counterpoise = 100;
    const std::string rebuilt = handled(counterpoise);
    const std::string text = catalog_test::netMsgHeaderLines("NetMsgCounterpoise") + "   Payload: ...\n\n";
    // rfind with position 0 checks that the output begins with the handler's text followed
    // directly by the VOR bounding-box line.
    EXPECT_EQ(rebuilt.rfind(text + " VOR BBox size is", 0), 0u) << "the text first, without the value: " << rebuilt;
    WOAntennaVOR* vor = view->vorAntenna;
    // The counterpoise rebuilds the base, whose models load over later frames.
    ASSERT_FALSE(GLViewVuTovk::modelsHaveArrived(*vor)) << "the new base loads on later frames";

    // The state keeps north 30, east 40 and height 6 fixed; only cps height and ground vary
    // between calls.
    const auto state = [](float cpsHeight, float ground) {
        auto msg = std::make_unique<NetMsgAntVORState>();
        msg->north = 30;
        msg->east = 40;
        msg->height = 6;
        msg->ground = ground;
        msg->cpsHeight = cpsHeight;
        msg->cpsRadius = 10;
        return msg;
    };
    const auto stateText = [](const char* cpsHeight, const char* ground) {
        return catalog_test::netMsgHeaderLines("NetMsgAntVORState") + "   Payload: \nNorth: 30\nEast: 40\nHeight: 6\nGround: " + ground +
               "\nCps Height: " + cpsHeight + "\nCps Radius: 10\n\n";
    };
    // Sent while the base is still loading; the next state waits under the same key and replaces
    // this one.
    const auto superseded = state(9, 9);
    // withoutLoaderLines strips the model loader's output, so nothing else is printed while the
    // state waits.
    EXPECT_EQ(test::withoutLoaderLines(handled(*superseded)), "");
    const auto onTheGround = state(2, 0);
    EXPECT_EQ(test::withoutLoaderLines(handled(*onTheGround)), "");
    // The antenna stays at the origin until the base's bounding box exists.
    EXPECT_EQ(vor->getPosition(), Vector(0, 0, 0)) << "not placed before the base's box is there";

    const std::string arrived = framesUntilArrived(*view, *vor);
    // The printed position puts east 40 in x and north 30 in y. z = 2 × 2 / 2 + 0 = 2.
    EXPECT_NE(arrived.find("VOR Position is: (40.000, 30.000, 2.000)\n" + stateText("2", "0")), std::string::npos)
        << arrived;
    // The superseded state is never applied, so its cps height of 9 never prints.
    EXPECT_EQ(arrived.find("Cps Height: 9"), std::string::npos) << "a later state replaced it: " << arrived;
    // The antenna object itself is kept; only its base is rebuilt.
    EXPECT_EQ(view->vorAntenna, vor);
    test::expectNear(vor->getBase()->getModel()->getScale(), Vector(5, 5, 2), 1e-4f);
    test::expectNear(vor->getAntenna()->getModel()->getScale(), Vector(5, 5, 6), 1e-4f);

    const auto raised = state(4, 3);
    // With the base loaded, a new state applies at once: z = 2 × 4 / 2 + 3 = 7.
    expectEndsWith(handled(*raised), "VOR Position is: (40.000, 30.000, 7.000)\n" + stateText("4", "3"));
    test::expectNear(vor->getPosition(), Vector(40, 30, 7), 1e-4f);
}

// The DME's box is its 5.92836 m mast: the given foot lifts by half of it.
TEST_F(VuTovkHandlers, DMEStandsOnTheGivenFoot)
{
    NetMsgDMEPosition dme;
    dme.position = Vector(10, -20, 3);
    expectEndsWith(handled(dme),
                   catalog_test::netMsgHeaderLines("NetMsgDMEPosition") + "   Payload: DME Ant Pos (m)(10.000, -20.000, 3.000)...\n\n");
    // z = 3 + 5.92836 / 2, with x and y taken directly from the message.
    test::expectNear(view->dmeAntenna->getPosition(), Vector(10, -20, 3 + 5.92836f / 2), 1e-4f);
}

TEST_F(VuTovkHandlers, UnknownModelTypeAndUnits)
{
    NetMsgSetModelType type;
    // "radar" is not a type the handler accepts, so it prints an error.
    type.modelType = "radar";
    const std::string printed = handled(type);
    const std::string text = catalog_test::netMsgHeaderLines("NetMsgSetModelType") + "   Payload: radar...\n\n";
    const auto error = printed.find("Error: Invalid Model Type.\n");
    ASSERT_NE(error, std::string::npos) << printed;
    // The handler's text is the last thing printed, and the error line comes before it.
    EXPECT_EQ(printed.find(text), printed.size() - text.size()) << printed;
    EXPECT_LT(error, printed.size() - text.size());

    // 100 cells of 1000 ft (304.8 m) for feet, of 1000 m otherwise.
    struct Case
    {
        unsigned unit;
        const char* spacingText;
        float spacing;
    };
    // Unit 7 gives cells of 1000 and unit 0 gives cells of 304.8, so 0 is the feet case.
    for (const Case c : {Case{7, "1000", 1000}, Case{0, "304.8", 304.8f}})
    {
        NetMsgUpdateUnit unit;
        unit.unit = c.unit;
        const std::string printed = handled(unit);
        // The output must start with the grid-rebuild line, which shows the unit and the spacing.
        EXPECT_EQ(printed.rfind("Remove grids from old lists and creating new one with new unit: " +
                                    std::to_string(c.unit) + " " + c.spacingText + "\n",
                                0),
                  0u)
            << printed;
        expectEndsWith(printed, catalog_test::netMsgHeaderLines("NetMsgUpdateUnit") + "   Unit: " + std::to_string(c.unit) + "...\n\n");
        EXPECT_EQ(view->unit, c.unit);
        // The grid's box width divided by its 100 cells gives the spacing.
        EXPECT_NEAR(view->worldGrid->getModel()->getBoundingBox().getLengths().x / 100, c.spacing, 1e-3f);
    }
}

// Without the airport scene each handler names the missing object, changes nothing and prints its
// text; the magnetic variation needs no scene object.
class VuTovkHandlersWithoutScene : public catalog_test::RegisteredCatalog
{
};

TEST_F(VuTovkHandlersWithoutScene, EveryHandlerNamesWhatIsMissing)
{
    // An empty argument list leaves out every scene object these handlers look for.
    auto view = test::newWindowlessVuTovk({});
    // The object count is recorded so each handler can be checked to add no objects.
    const std::size_t objects = view->getWorldContainer()->size();
    struct Case
    {
        std::unique_ptr<NetMsg> msg;
        const char* missing;
    };
    std::vector<Case> cases;
    // Cases hold owning pointers, which makes Case move-only, so add moves each message in.
    const auto add = [&cases](std::unique_ptr<NetMsg> msg, const char* missing) {
        cases.push_back({std::move(msg), missing});
    };
    add(std::make_unique<NetMsgCounterpoise>(), "VOR antenna");
    add(std::make_unique<NetMsgAntVORState>(), "VOR antenna");
    add(std::make_unique<NetMsgDMEPosition>(), "DME antenna");
    add(std::make_unique<NetMsgAntGsArrayRotationDeg>(), "Glide slope array");
    add(std::make_unique<NetMsgAntGsGlidePathAngle>(), "Glide slope array");
    add(std::make_unique<NetMsgAntGsOffset>(), "Glide slope array");
    add(std::make_unique<NetMsgAntGsSetback>(), "Glide slope array");
    add(std::make_unique<NetMsgAntGsElementPositions>(), "Glide slope array");
    add(std::make_unique<NetMsgAntLocArrayRot>(), "Localizer course array");
    // Every localizer handler reports the course array as missing, never the clearance array.
    add(std::make_unique<NetMsgAntLocMainHeight>(), "Localizer course array");
    add(std::make_unique<NetMsgAntLocOffset>(), "Localizer course array");
    add(std::make_unique<NetMsgAntLocSetback>(), "Localizer course array");
    add(std::make_unique<NetMsgAntLocElementPositions>(), "Localizer course array");
    add(std::make_unique<NetMsgRunwayHeading>(), "Runway");
    add(std::make_unique<NetMsgRunwayLength>(), "Runway");
    add(std::make_unique<NetMsgRunwayWidth>(), "Runway");
    add(std::make_unique<NetMsgSetModelType>(), "Threshold axes");
    add(std::make_unique<NetMsgUpdateUnit>(), "World grid");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.msg->getClassName());
        const std::string printed = handled(*c.msg);
        const std::string error = std::string("Error: ") + c.missing + " does not exist...\n";
        EXPECT_NE(printed.find(error), std::string::npos) << printed;
        // Each message's toString is still printed after the error.
        EXPECT_NE(printed.find(c.msg->toString() + "\n"), std::string::npos) << printed;
        EXPECT_EQ(view->getWorldContainer()->size(), objects);
    }

    NetMsgVuGSAntennaPositions positions;
    // The glide-slope-mode handler prints only its error and no message text.
    expectEndsWith(handled(positions), "Error: Glide-slope-mode antenna array does not exist...\n");
    NetMsgMagVar magVar;
    handled(magVar);
    // The magnetic variation adds exactly one object, the indicator, even without a scene.
    EXPECT_EQ(view->getWorldContainer()->size(), objects + 1) << "the indicator";
    // A frame is run with the new indicator in the world.
    view->updateWorld();
}

// A change waits for its model's data, a later one under the same key replaces it, and one whose
// object is gone is dropped with an error line.
TEST_F(VuTovkHandlersWithoutScene, ChangesWaitForTheirModelsData)
{
    auto view = test::newWindowlessVuTovk({});
    WO* loading = nullptr;
    test::captured([&] {
        // The model's data loads over later frames, which gives the changes below something to
        // wait on.
        loading = WO::New(test::localMultimediaPath() + "models/vorBase.3DS", Vector(1, 1, 1),
                          MESH_SHADING_TYPE::mstAUTO);
    });
    view->getWorldContainer()->push_back(loading);
    std::vector<std::string> applied;
    // Each change is a callback that records its name when it is applied.
    const auto change = [&applied](std::string name) { return [&applied, name] { applied.push_back(name); }; };
    // Model lookup is deferred into a getter, so the view calls it when it checks for data.
    const auto modelOf = [](WO* wo) { return [wo] { return wo->getModel(); }; };
    std::string printed = test::captured([&] {
        // The same key, "place", is used twice, so the second change replaces the first before
        // either runs.
        view->whenModelDataArrives("place", "Loading object", modelOf(loading), change("first"));
        view->whenModelDataArrives("place", "Loading object", modelOf(loading), change("second"));
        view->whenModelDataArrives("other", "Loading object", modelOf(loading), change("other"));
        // A getter that returns null stands for an object that is gone; its change is dropped with
        // an error line.
        view->whenModelDataArrives("gone", "Gone object", [] { return nullptr; }, change("gone"));
    });
    // Nothing runs while the data is still missing, not even inside the registering call.
    EXPECT_TRUE(applied.empty());

    printed += framesUntilArrived(*view, *loading);
    // "first" was replaced, and "other" kept its own key; they run as "second" then "other".
    EXPECT_EQ(applied, (std::vector<std::string>{"second", "other"}));
    EXPECT_NE(printed.find("Error: Gone object does not exist... gone is dropped\n"), std::string::npos) << printed;

    // Once the data has arrived, a new change is applied within the call itself.
    view->whenModelDataArrives("place", "Loading object", modelOf(loading), change("at once"));
    EXPECT_EQ(applied.back(), "at once");
}

} // namespace
} // namespace Kelm
