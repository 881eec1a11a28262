/*
 * Tests GLView::setCameraMode and setActor on a scene view with no window. Each mode in a table
 * must build its camera class and carry over the replaced camera's position, look direction,
 * normal and mouse handler. The standard-look line is printed only for modes outside 1 to 12.
 * Further tests check that this line comes first in the output, and that setting an actor rebuilds
 * the current mode's camera around that actor.
 */
#include "camera/CameraChaseActorAbsNormal.h"
#include "camera/CameraChaseActorHelicopter.h"
#include "camera/CameraChaseActorRelNormal.h"
#include "camera/CameraChaseActorSmoothLockedOffsetGlobal.h"
#include "camera/CameraChaseActorSmoothWGS84.h"
#include "camera/CameraChaseActorSmoothWatchActorRelNormal.h"
#include "camera/CameraChaseActorStationary.h"
#include "camera/CameraLockedRelative.h"
#include "camera/CameraStandardEZNav.h"
#include "core/KelmTestSupport.h"
#include "core/SceneTestSupport.h"
#include "core/VectorTestSupport.h"

#include <gtest/gtest.h>

#include <typeindex>

namespace Kelm
{
namespace
{

using test::captured;
using test::expectNear;

// Printed by setCameraMode when a mode has no camera kind of its own.
constexpr const char* standardLook = "Camera Is In Standard Look.\n";

// Looking along +x, rolled so that the normal is (0, -0.6, 0.8); the left is normal x look.
const Vector look(1, 0, 0);
// The left is then (0, 0.8, 0.6), the display matrix's second column, so the three columns are
// unit length and perpendicular.
const Vector normal(0, -0.6f, 0.8f);
const Vector position(3, -2, 5);

TEST(GLViewCameraMode, EveryModeBuildsItsKindAndKeepsPositionNormalLookAndMouseState)
{
    auto view = test::SceneTestView::New();
    (void)captured([&] { view->setCameraMode(11); });
    Camera* first = view->getCamera();
    // Every camera built later must reuse this handler rather than get one of its own.
    HandlerMouseState* mouse = first->getMouseHandler();
    ASSERT_NE(mouse, nullptr);
    first->setDisplayMatrix(Mat4({look.x, look.y, look.z, 0, 0, 0.8f, 0.6f, 0, normal.x, normal.y, normal.z, 0, 0, 0,
                                  0, 1}));
    first->setPosition(position);

    struct Case
    {
        int mode;
        std::type_index kind;
    };
    // Modes 0, 13 and -1 have no kind and fall back to the standard camera, the same class mode 11
    // builds.
    const Case cases[] = {
        {0, typeid(CameraStandardEZNav)},
        {1, typeid(CameraChaseActorHelicopter)},
        {2, typeid(CameraChaseActorStationary)},
        {3, typeid(CameraChaseActorAbsNormal)},
        {4, typeid(CameraChaseActorSmooth)},
        {5, typeid(CameraChaseActorRelNormal)},
        {6, typeid(CameraChaseActorSmoothWatchActor)},
        {7, typeid(CameraChaseActorSmoothWatchActorRelNormal)},
        {8, typeid(CameraChaseActorSmoothLockedOffsetGlobal)},
        {9, typeid(CameraLockedGlobal)},
        {10, typeid(CameraLockedRelative)},
        {11, typeid(CameraStandardEZNav)},
        {12, typeid(CameraChaseActorSmoothWGS84)},
        {13, typeid(CameraStandardEZNav)},
        {-1, typeid(CameraStandardEZNav)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        const std::string printed = captured([&] { view->setCameraMode(c.mode); });
        Camera* cam = view->getCamera();
        EXPECT_EQ(std::type_index(typeid(*cam)), c.kind);
        // Mode 11 builds the standard camera as its own kind, so it prints no line.
        const bool hasKind = c.mode >= 1 && c.mode <= 12;
        EXPECT_EQ(printed.find(standardLook) != std::string::npos, !hasKind) << printed;
        // Without an actor no kind moves the camera it was given.
        expectNear(cam->getPosition(), position);
        expectNear(cam->getLookDirection(), look);
        expectNear(cam->getNormalDirection(), normal);
        EXPECT_EQ(cam->getMouseHandler(), mouse);
        EXPECT_EQ(cam->getLabel(), "Camera");
    }
}

TEST(GLViewCameraMode, StandardLookIsPrintedBeforeTheCameraStarts)
{
    auto view = test::SceneTestView::New();
    const std::string printed = captured([&] { view->setCameraMode(13); });
    // rfind from position 0 returns 0 only when the output starts with the line.
    EXPECT_EQ(printed.rfind(standardLook, 0), 0u) << printed;
}

TEST(GLViewCameraMode, NewActorRebuildsTheCameraOfTheModeForIt)
{
    auto view = test::SceneTestView::New();
    WO* actor = WO::New();
    view->getWorldContainer()->push_back(actor);
    actor->setPosition(Vector(10, 0, 0));
    (void)captured([&] { view->setCameraMode(5); });
    // The actor is in the world but not yet the view's actor, so mode 5 leaves the camera at the
    // origin.
    expectNear(view->getCamera()->getPosition(), {0, 0, 0});
    (void)captured([&] { view->setActor(actor); });
    // setActor replaces the camera with a new one of the current mode, here mode 5.
    EXPECT_EQ(std::type_index(typeid(*view->getCamera())), std::type_index(typeid(CameraChaseActorRelNormal)));
    // Four box lengths (a box of 1 while the actor's model is loading) behind the actor.
    expectNear(view->getCamera()->getPosition(), {6, 0, 0});
}

} // namespace
} // namespace Kelm
