/*
 * Exercises Camera through a subclass whose update does nothing, under a windowless engine whose
 * 1280 x 720 window sets the default aspect and viewport. Most tests read back the pose, the
 * projection and view matrices, or the text the camera prints. Several show that setters only
 * store values, while the matrices change on an explicit update call. A second fixture attaches
 * the camera to a world object. A parameterised suite draws the camera's own model through another
 * camera on each GL path to check its box and selection colour.
 */
#include "camera/Camera.h"
#include "core/EngineViewTestSupport.h"
#include "core/HandlerMouseState.h"
#include "core/KelmTestSupport.h"
#include "core/VectorTestSupport.h"
#include "core/ManagerEnvironmentConfiguration.h"
#include "core/ManagerWindowing.h"
#include "gl/ManagerOpenGLState.h"
#include "model/Model.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace Kelm
{
namespace
{

using test::captured;
using test::expectInOrder;
using test::expectNear;

// The base camera with no behaviour of its own.
class PlainCamera : public Camera
{
public:
    PlainCamera(GLView* view, HandlerMouseState* mouse) : Camera(view, mouse) {}
    void update() override {}
};

// Compares element by element in Mat4's flat order. The expected arrays are written column by
// column, so a view or orthographic translation sits at elements 12 to 14. A mismatch prints the
// whole matrix at six decimals.
void expectMatrixNear(const Mat4& actual, const std::array<float, 16>& expected, float tolerance = 1e-5f)
{
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i << "\n" << actual.toString(6);
}

// A windowless engine start: a 1280 x 720 window size and the state manager's defaults.
class CameraBase : public ::testing::Test
{
protected:
    // The engine comes first because a new camera takes its aspect and viewport from the window
    // size. The camera gets no view and the fixture's mouse handler, so mouse tests drive it by
    // writing the handler's fields.
    void SetUp() override
    {
        engine.emplace();
        mouse = std::make_unique<HandlerMouseState>();
        cam = std::make_unique<PlainCamera>(nullptr, mouse.get());
    }

    // Tears down in reverse order: the camera goes before the engine it was built under.
    void TearDown() override
    {
        cam.reset();
        engine.reset();
    }

    // Held in an optional so that it is built and destroyed exactly in SetUp and TearDown.
    std::optional<test::WindowlessEngine> engine;
    std::unique_ptr<HandlerMouseState> mouse;
    std::unique_ptr<Camera> cam;
};

// f = 1 / tan(65 deg / 2), aspect 1280 / 720, near 0.1, far 1000.
constexpr float f = 1.5696856f;
// About 1.77778, so the first projection element is f / aspect, about 0.88295.
constexpr float aspect = 1280.0f / 720.0f;

TEST_F(CameraBase, NewCameraLooksAlongXWithZUpThroughTheDefaultProjection)
{
    expectNear(cam->getPosition(), {0, 0, 0});
    expectNear(cam->getLookDirection(), {1, 0, 0});
    expectNear(cam->getNormalDirection(), {0, 0, 1});
    expectNear(cam->getCameraLookAtPoint(), {1, 0, 0});
    EXPECT_FLOAT_EQ(cam->getCameraAspectRatioWidthToHeight(), aspect);
    EXPECT_EQ(cam->getCameraProjectionType(), Camera::pmptPERSPECTIVE);
    EXPECT_FLOAT_EQ(cam->getCameraVelocity(), 0.35f);

    // Element 10 is (far + near) / (near - far), about -1.0002, and element 14 is 2 far near /
    // (near - far), about -0.2. Element 11 holds the -1 that moves -z into w.
    expectMatrixNear(cam->getCameraProjectionMatrix(), {f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0,
                                                        (1000.0f + 0.1f) / (0.1f - 1000.0f), -1, 0, 0,
                                                        2 * 1000.0f * 0.1f / (0.1f - 1000.0f), 0});
    // Eye axes as rows: right (0, -1, 0), up (0, 0, 1), backward (-1, 0, 0).
    expectMatrixNear(cam->getCameraViewMatrix(), {0, 0, -1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1});

    // The orthographic matrix stays that of (0, 1, 0, 1, -1, 1) until an orthographic update.
    cam->setCameraProjectionType(Camera::pmptORTHOGRAPHIC);
    // The stored orthographic matrix for left 0, right 1, bottom 0, top 1, near -1, far 1. Its
    // scales are 2 / 1 and -2 / 2, and its translations are -(1 + 0) / 1 = -1 in x and y and 0 in
    // z.
    expectMatrixNear(cam->getCameraProjectionMatrix(), {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1});
    // Extents are depth, width and height: 1000 - 0.1 for depth, and 20 across each side of the
    // default plus or minus 10 frustum.
    expectNear(cam->getCameraOrthographicFrustumExtents(), {1000.0f - 0.1f, 20, 20}, 1e-3f);
    cam->updateProjectionMatrix();
    // left -10, right 10, bottom -10, top 10, near 0.1, far 1000.
    expectMatrixNear(cam->getCameraProjectionMatrix(), {0.1f, 0, 0, 0, 0, 0.1f, 0, 0, 0, 0, -2 / 999.9f, 0, 0, 0,
                                                        -1000.1f / 999.9f, 1});

    // The copies fill plain float arrays in the same order. View element 4 is the right axis's y,
    // which is -1.
    float copy[16];
    cam->getCameraProjectionMatrixCopy(copy);
    EXPECT_EQ(copy[0], cam->getCameraProjectionMatrix()[0]);
    cam->getCameraViewMatrixCopy(copy);
    EXPECT_EQ(copy[4], -1.0f);
}

TEST_F(CameraBase, HorizontalAndVerticalFieldsOfViewConvertThroughTheAspect)
{
    // With aspect 2 the horizontal setter returns the vertical angle it derives, and the vertical
    // getter reports the same value.
    cam->setCameraAspectRatioWidthToHeight(2.0f);
    // 2 atan(tan(45 deg) / 2) = 2 atan(0.5)
    EXPECT_NEAR(cam->setCameraHorizontalFOV(90.0f), 53.130102f, 1e-4f);
    EXPECT_NEAR(cam->getCameraVerticalFOVDeg(), 53.130102f, 1e-4f);
    // The horizontal getter converts back: 2 atan(2 tan(26.565 deg)) = 90.
    EXPECT_NEAR(cam->getCameraHorizontalFOVDeg(), 90.0f, 1e-4f);
}

// A horizontal motion of 285 pixels, the default divider, turns the look by one radian. A zero
// motion must leave the display matrix exactly equal.
TEST_F(CameraBase, MouseLookTurns285PixelsToOneRadian)
{
    const Mat4 before = cam->getDisplayMatrixCopy();
    cam->changeLookAtViaMouse(0, 0);
    EXPECT_EQ(cam->getDisplayMatrixCopy(), before);

    // -1 radian about +z.
    cam->changeLookAtViaMouse(285, 0);
    expectNear(cam->getLookDirection(), {std::cos(1.0f), -std::sin(1.0f), 0});
    expectNear(cam->getNormalDirection(), {0, 0, 1});

    // +1 radian about the camera's own left axis tips the look down.
    const auto pitched = std::make_unique<PlainCamera>(nullptr, mouse.get());
    // A fresh camera is used because cam has already turned.
    pitched->changeLookAtViaMouse(0, 285);
    expectNear(pitched->getLookDirection(), {std::cos(1.0f), 0, -std::sin(1.0f)});

    // Doubling the divider halves the turn, so 285 pixels give 0.5 radian. The reset returns the
    // pose to the default first, so the earlier turn does not add in.
    cam->setMouseSensitivityDivider(570.0f);
    cam->resetDisplayMatrix();
    cam->changeLookAtViaMouse(285, 0);
    expectNear(cam->getLookDirection(), {std::cos(0.5f), -std::sin(0.5f), 0});
}

TEST_F(CameraBase, RightDragStepsOncePerFivePixelsStarted)
{
    mouse->rightDown = true;
    struct Case
    {
        int yrel;
        float x;
    };
    // Upward motion steps forward, downward backward, 0.35 each.
    const Case cases[] = {{-12, 3 * 0.35f}, {5, 2 * 0.35f}, {1, 0.35f}, {0, 0.35f}, {-5, 2 * 0.35f}};
    // The event is empty, so the step count comes from the handler's yrel: one step per five
    // pixels started, ceil(abs(yrel) / 5). Traced: -12 gives 3 steps forward to 1.05, 5 one back
    // to 0.7, 1 one back to 0.35, 0 none, and -5 one forward to 0.7.
    for (const auto& c : cases)
    {
        mouse->yrel = c.yrel;
        cam->onMouseMove(SDL_MouseMotionEvent{});
        expectNear(cam->getPosition(), {c.x, 0, 0});
    }
}

TEST_F(CameraBase, StepsAndSidewaysMovesUseTheVelocity)
{
    cam->setCameraVelocity(2.0f);
    // With velocity 2 the forward step gives (2, 0, 0), and the left step adds +2 in y because the
    // default right axis is -y. Moving right undoes that. The opposite step with 0.5 uses the
    // argument as its length, leaving x at 1.5.
    cam->moveInLookDirection();
    cam->moveLeft();
    expectNear(cam->getPosition(), {2, 2, 0});
    cam->moveRight();
    cam->moveOppositeLookDirection(0.5f);
    expectNear(cam->getPosition(), {1.5f, 0, 0});
}

TEST_F(CameraBase, InvalidProjectionTypeKeepsItsMatrixUntilTheUpdateFallsBackToPerspective)
{
    cam->setCameraProjectionType(Camera::pmptORTHOGRAPHIC);
    const Mat4 orthographic = cam->getCameraProjectionMatrix();
    // Setting an enumerator selects that type's stored matrix. The value 2 is neither enumerator,
    // so the orthographic matrix stays in place.
    cam->setCameraProjectionType(static_cast<Camera::PROJ_MATRIX_PROJ_TYPE>(2));
    EXPECT_EQ(cam->getCameraProjectionMatrix(), orthographic);

    // The update prints its warning, captured here, then falls back to the perspective path.
    const std::string out = captured([this] { cam->updateProjectionMatrix(); });
    // The text names the bad value as the raw character it casts to, followed by a source
    // location.
    EXPECT_EQ(out.rfind("WARNING: Kelm::Camera::updateProjectionMatrix()... this->camProjectionType\n"
                        "   is set to an invalid value of Camera::PROJ_MATRIX_PROJ_TYPE::  ERROR type not found for \x02, ",
                        0),
              0u)
        << out;
    EXPECT_NE(out.find("Camera.cpp:20\n\n   valid values are Camera::PROJ_MATRIX_PROJ_TYPE::pmptPERSPECTIVE or "
                       "Camera::PROJ_MATRIX_PROJ_TYPE::pmptORTHOGRAPHIC, updating using "
                       "Kelm::Camera::updateProjectionMatrixUsingPerspectiveProjection()...\n"),
              std::string::npos)
        << out;
    // The fallback result is the default perspective: element 5 is f and element 11 is -1.
    EXPECT_FLOAT_EQ(cam->getCameraProjectionMatrix()[5], f);
    EXPECT_FLOAT_EQ(cam->getCameraProjectionMatrix()[11], -1.0f);
}

TEST_F(CameraBase, OrthographicFrustumAlsoSetsTheClippingDistances)
{
    // The orthographic frustum setter also replaces the near and far distances, here 1 and 50.
    cam->setCameraOrthographicFrustum(-5, 5, -4, 4, 1, 50);
    EXPECT_FLOAT_EQ(cam->getCameraNearClippingPlaneDistance(), 1.0f);
    EXPECT_FLOAT_EQ(cam->getCameraFarClippingPlaneDistance(), 50.0f);
    // Rebuilding the frustum carries the new distances into the perspective matrix: (50 + 1) / (1
    // - 50) and 2 x 50 x 1 / (1 - 50).
    cam->updateCameraMatrices();
    EXPECT_FLOAT_EQ(cam->getCameraFrustum().getNearPlaneDistance(), 1.0f);
    EXPECT_FLOAT_EQ(cam->getCameraProjectionMatrix()[10], 51.0f / -49.0f);
    EXPECT_FLOAT_EQ(cam->getCameraProjectionMatrix()[14], 100.0f / -49.0f);

    cam->setCameraProjectionType(Camera::pmptORTHOGRAPHIC);
    cam->updateProjectionMatrix();
    // For -5..5, -4..4 and 1..50 the scales are 2 / 10 = 0.2, 2 / 8 = 0.25 and -2 / 49, and the z
    // translation is -(50 + 1) / 49. The symmetric sides leave the x and y translations at 0.
    expectMatrixNear(cam->getCameraProjectionMatrix(), {0.2f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, -2.0f / 49.0f, 0, 0, 0,
                                                        -51.0f / 49.0f, 1});
    // Width and height replace the extents, while the depth stays far - near = 49.
    cam->setCameraOrthographicWidthHeight(30, 12);
    expectNear(cam->getCameraOrthographicFrustumExtents(), {49, 30, 12});
}

// The projection reads the frustum: a new field of view shows only after the frustum is rebuilt.
TEST_F(CameraBase, PerspectiveFollowsTheFrustumNotTheFieldOfView)
{
    // 90 degrees would make element 5 equal 1 / tan 45 = 1, but it stays f until updateFrustum
    // rebuilds the frustum.
    cam->setCameraVerticalFOV(90.0f);
    cam->updateProjectionMatrix();
    EXPECT_FLOAT_EQ(cam->getCameraProjectionMatrix()[5], f);
    cam->updateFrustum();
    cam->updateProjectionMatrix();
    EXPECT_NEAR(cam->getCameraProjectionMatrix()[5], 1.0f, 1e-6f);
}

TEST_F(CameraBase, RelativeViewTransformPlacesTheEyeInTheCameraFrame)
{
    cam->setPosition(Vector(1, 0, 0));
    Mat4 raised;
    // at(3, 2) is column 3, row 2: a z offset of 2 in the camera frame. There z is the normal +z,
    // so the eye moves to (1, 0, 2).
    raised.at(3, 2) = 2;
    cam->setCameraRelativeViewTransform(true, raised);
    cam->updateViewMatrix();
    // Eye (1, 0, 2), looking along +x with +z up: translation (-right.eye, -up.eye, forward.eye).
    expectMatrixNear(cam->getCameraViewMatrix(), {0, 0, -1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, -2, 1, 1});

    // A quarter turn about z in the relative transform looks along +y.
    cam->setCameraRelativeViewTransform(true, Mat4::fromAxisAngle(Vector(0, 0, 1), 1.5707964f));
    // Look is +y, right (1, 0, 0), backward (0, -1, 0). With the eye at (1, 0, 0), the translation
    // is -right.eye = -1 and zero otherwise.
    cam->updateViewMatrix();
    expectMatrixNear(cam->getCameraViewMatrix(), {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, -1, 0, 0, 1});
}

TEST_F(CameraBase, OrientationSettersBuildAnOrthonormalPose)
{
    cam->setCameraLookAtPoint(Vector(0, 5, 0));
    expectNear(cam->getLookDirection(), {0, 1, 0});
    expectNear(cam->getNormalDirection(), {0, 0, 1});
    // The view matrix follows at once: a point ahead lies on the eye's -z axis.
    EXPECT_NEAR(cam->getCameraViewMatrix()[6], -1.0f, 1e-6f);

    // The normal is normalised and the left axis (-1, 0, 0) is kept, so the look becomes left x
    // normal = (0, 0.707, 0.707).
    cam->setCameraNormalDirection(Vector(0, -1, 1));
    expectNear(cam->getNormalDirection(), {0, -0.70710678f, 0.70710678f});
    expectNear(cam->getLookDirection(), {0, 0.70710678f, 0.70710678f});

    // The axis is normalised from length 3 and the pose is rebuilt with it as the normal, which
    // returns the look to +y.
    cam->setCameraAxisOfHorizontalRotationViaMouseMotion(Vector(0, 0, 3));
    expectNear(cam->getCameraAxisOfHorizontalRotationViaMouseMotion(), {0, 0, 1});
    expectNear(cam->getNormalDirection(), {0, 0, 1});
    expectNear(cam->getLookDirection(), {0, 1, 0});
}

// Places the camera at (0, 0, 1) and a world object at (10, 0, 0) before each test.
class CameraAttached : public CameraBase
{
protected:
    void SetUp() override
    {
        CameraBase::SetUp();
        // WO::New hands back a raw pointer that the fixture takes over.
        target.reset(WO::New());
        target->setPosition(Vector(10, 0, 0));
        cam->setPosition(Vector(0, 0, 1));
    }
    void TearDown() override
    {
        // The camera is released before the target it may be attached to.
        CameraBase::TearDown();
        target.reset();
    }

    std::unique_ptr<WO> target;
};

TEST_F(CameraAttached, SettersRefuseWhileAttachedAndDetachingKeepsThePose)
{
    // Turning first shows that the joint's look does not follow the camera's own look.
    cam->changeLookAtViaMouse(40, 0);
    // The joint's look is the point minus the position, (10, 0, -1), with its z dropped and
    // normalised to (1, 0, 0).
    cam->attachCameraToWO(target.get(), Vector(10, 0, 0));
    ASSERT_TRUE(cam->isLockedWRTparent());
    EXPECT_EQ(cam->getParentWO(), target.get());
    expectNear(cam->getJoint()->getAnchorInWorld(), {10, 0, 0});
    // Anchor normal up, look toward the point without its upward part.
    expectNear(cam->getJoint()->getNormal(), {0, 0, 1});
    expectNear(cam->getJoint()->getLook(), {1, 0, 0});

    // Rotation and position calls still act while attached. The pose after them is the reference
    // that every refused setter must leave intact.
    cam->rotateAboutGlobalZ(0.3f);
    cam->setPosition(Vector(2, 3, 4));
    const Mat4 pose = cam->getPose();
    struct Setter
    {
        const char* name;
        void (*call)(Camera&);
    };
    const Setter setters[] = {
        {"setCameraLookAtPoint", [](Camera& c) { c.setCameraLookAtPoint(Vector(0, 9, 0)); }},
        {"setCameraLookDirection", [](Camera& c) { c.setCameraLookDirection(Vector(0, 9, 0)); }},
        {"setCameraNormalPoint", [](Camera& c) { c.setCameraNormalPoint(Vector(0, 9, 0)); }},
        {"setCameraNormalDirection", [](Camera& c) { c.setCameraNormalDirection(Vector(0, 9, 0)); }},
    };
    // Each setter prints the same refusal, differing only in the method name, and leaves the pose
    // unchanged.
    for (const auto& setter : setters)
    {
        const std::string out = captured([&] { setter.call(*cam); });
        EXPECT_EQ(out, std::string("Cannot set camera look at point when it is attached\n"
                                   "to a parent... Returning from Kelm::Camera::") +
                           setter.name + "\nw/ no action taken...\n");
        EXPECT_EQ(cam->getPose(), pose) << setter.name;
    }

    cam->detachCameraFromWO();
    EXPECT_FALSE(cam->isLockedWRTparent());
    EXPECT_EQ(cam->getParentWO(), nullptr);
    EXPECT_EQ(cam->getJoint(), nullptr);
    // Detaching drops the joint and keeps the pose. The lambda copies the pose into an array for a
    // tolerant comparison.
    expectMatrixNear(cam->getPose(), [&] {
        std::array<float, 16> e{};
        for (std::size_t i = 0; i < 16; ++i)
            e[i] = pose[i];
        return e;
    }());
    // The kept position is (2, 3, 4), so a point at (2, 9, 4) lies straight along +y.
    cam->setCameraLookAtPoint(Vector(2, 9, 4));
    expectNear(cam->getLookDirection(), {0, 1, 0});

    const Mat4 freePose = cam->getPose();
    // Detaching a free camera changes nothing.
    cam->detachCameraFromWO();
    EXPECT_EQ(cam->getPose(), freePose);
}

TEST_F(CameraAttached, JointZoomFactorNeedsAJoint)
{
    // Without a joint the setter only warns and sets no value.
    EXPECT_EQ(captured([this] { cam->setJointZoomFactor(3.0f); }),
              "WARNING: CameraOLD is not watching a WO, no joint exists from which to measure distance\n"
              "\tno value set...\n\n");
    // The getter reports 0 with no joint, while the text still prints 0.7.
    EXPECT_EQ(cam->getJointZoomFactor(), 0.0f);
    EXPECT_NE(cam->toString().find(" Joint Zoom Factor: 0.7\n"), std::string::npos);

    cam->attachCameraToWO(target.get(), Vector(10, 0, 0));
    // Once attached, the joint starts at 1. The setter forwards the value to the joint, and the
    // text then shows it.
    EXPECT_EQ(cam->getJointZoomFactor(), 1.0f);
    cam->setJointZoomFactor(2.5f);
    EXPECT_EQ(cam->getJoint()->getZoomFactor(), 2.5f);
    EXPECT_NE(cam->toString().find(" Joint Zoom Factor: 2.5\n"), std::string::npos);
}

TEST_F(CameraBase, InformationTextListsProjectionPoseAndMatrices)
{
    const std::string text = cam->toString();
    // Checks that these pieces appear in this order. The horizontal 97.1143 is 2 atan(aspect x tan
    // 32.5 deg), and the matrices are printed at three decimals.
    expectInOrder(text, {
                            "Camera Info:\n   Vertical FOV Deg: 65 Aspect Ratio WidthToHeight: 1.77778\n",
                            "   Horizontal FOV Deg: 97.1143\n",
                            "   Near Clipping Plane Dist: 0.1 Far Clipping Plane Dist: 1000\n",
                            "   Projection Type is: Camera::PROJ_MATRIX_PROJ_TYPE::pmptPERSPECTIVE\n",
                            "   Orthographic Frustum left, right, top, bottom: -10, 10, 10, -10\n",
                            "   Current Position: (0.000, 0.000, 0.000) Look Dir: (1.000, 0.000, 0.000) Normal "
                            "Dir(0.000, 0.000, 1.000)\n",
                            "   Axis of Horizontal Rotation Via Mouse Motion: (0.000, 0.000, 1.000)\n",
                            "   Camera Velocity: 0.35\n",
                            "   Actor to watch: 0\n",
                            "   Mouse sensitivity divider: 285 Joint Zoom Factor: 0.7\n",
                            "Viewport Info:\nCameraViewport Info: Lower Left pixel is ( 0, 0 ). Width x Height is "
                            "1280 x 720...\n",
                            "Model Matrix:\n" + Mat4().toString(3) + "\n",
                            "View Matrix:\n" + cam->getCameraViewMatrix().toString(3) + "\n",
                            "Proj Matrix type: Camera::PROJ_MATRIX_PROJ_TYPE::pmptPERSPECTIVE\nProj Matrix:\n",
                            "Current Perspective Projection Matrix:\n",
                            "Current Orthographic Projection Matrix:\n",
                            "Frustum Info: " + cam->getCameraFrustum().toString(),
                        });

    const std::unique_ptr<WO> actor(WO::New());
    actor->setLabel("tower");
    // The base camera's watchActor stores the actor and prints advice to override
    // startCameraBehavior.
    const std::string advice = captured([&] { cam->watchActor(actor.get()); });
    EXPECT_EQ(advice, "Overload Kelm::Camera::startCameraBehavior() within a\n"
                      "Camera that needs to compute any initial information\n"
                      "before update is invoked during each render. For example\n"
                      "if this camera chases a WO; compute any initial data that\n"
                      "Kelm::Camera::update() may utilize. If no need for this exists\n"
                      "simply overload this method with an empty body in your own\n"
                      "Camera subclass.\n");
    EXPECT_EQ(cam->getActorToWatch(), actor.get());
    std::ostringstream address;
    address << static_cast<const void*>(actor.get());
    // The actor line then shows the actor's address, its id and its label.
    EXPECT_NE(cam->toString().find("   Actor to watch: " + address.str() + " (" + std::to_string(actor->getID()) +
                                   " - tower)\n"),
              std::string::npos);
}

TEST_F(CameraBase, WithoutMouseHandlerEventsOnlyWarn)
{
    // A camera with neither a view nor a handler warns once per event and does nothing else.
    const auto lonely = std::make_unique<PlainCamera>(nullptr, nullptr);
    const std::string out = captured([&] {
        lonely->onMouseDown(SDL_MouseButtonEvent{});
        lonely->onMouseUp(SDL_MouseButtonEvent{});
        lonely->onMouseWheelScroll(SDL_MouseWheelEvent{});
        lonely->onMouseMove(SDL_MouseMotionEvent{});
    });
    EXPECT_EQ(out, "WARNING: Camera has nullptr mouseHandler. Ignoring Kelm::Camera::onMouseDown()...\n"
                   "WARNING: Camera has nullptr mouseHandler. Ignoring Kelm::Camera::onMouseUp()...\n"
                   "WARNING: Camera has nullptr mouseHandler. Ignoring Kelm::Camera::onMouseWheelScroll()...\n"
                   "WARNING: Camera has nullptr mouseHandler. Ignoring Kelm::Camera::onMouseMove()...\n");
    // The fixture camera has a handler but no view, so its warning names the view instead.
    EXPECT_EQ(captured([this] { cam->onMouseDown(SDL_MouseButtonEvent{}); }),
              "WARNING: Camera has nullptr glView. Ignoring Kelm::Camera::onMouseDown()...\n");
}

TEST(CameraProjectionType, TextsNameEachTypeAndAnUnknownOneAsItsCharacter)
{
    // Streams the enum value into a string.
    const auto text = [](Camera::PROJ_MATRIX_PROJ_TYPE t) {
        std::ostringstream out;
        out << t;
        return out.str();
    };
    EXPECT_EQ(text(Camera::pmptPERSPECTIVE), "Camera::PROJ_MATRIX_PROJ_TYPE::pmptPERSPECTIVE");
    EXPECT_EQ(text(Camera::pmptORTHOGRAPHIC), "Camera::PROJ_MATRIX_PROJ_TYPE::pmptORTHOGRAPHIC");
    // A value outside the enum prints as the character it holds, here Q, followed by a source
    // location.
    const std::string unknown = text(static_cast<Camera::PROJ_MATRIX_PROJ_TYPE>('Q'));
    EXPECT_EQ(unknown.rfind("Camera::PROJ_MATRIX_PROJ_TYPE::  ERROR type not found for Q, ", 0), 0u) << unknown;
    EXPECT_TRUE(unknown.ends_with("Camera.cpp:20\n")) << unknown;
}

// ---- The camera's own model, seen through another camera ------------------------------------------

class CameraModelOnGL : public test::DrawingThroughCamera
{
protected:
    // Draws into a 64 x 64 target through the fixture's camera.
    void SetUp() override { startDrawing({64, 64}); }
};

TEST_P(CameraModelOnGL, AUnitBoxShownAndPickedOnlyWhileBoundingBoxesAreShown)
{
    // The seen camera's model stays invisible, both in colour and in selection, until its bounding
    // box is shown.
    PlainCamera seen(nullptr, nullptr);
    seen.render(*camera);
    seen.renderSelection(*camera);
    EXPECT_EQ(pixel(0.5f, 0.25f), background);
    EXPECT_EQ(pixel(0, 0), background);

    seen.getModel()->showBoundingBox = true;
    seen.render(*camera);
    // The unit box's y edges at x = 0.5 and -0.5, green.
    EXPECT_EQ(pixel(0.5f, 0.25f), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixel(-0.5f, -0.25f), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixel(0, 0), background);
    seen.renderSelection(*camera);
    // The selection pass paints the camera's id colour, and the read pixel has the first and third
    // bytes swapped relative to getSelectionColor.
    const auto id = seen.getSelectionColor();
    EXPECT_EQ(pixel(0, 0), (Rgba{id[2], id[1], id[0], 255}));
}

// Runs each case once for every GL path the support code lists.
INSTANTIATE_TEST_SUITE_P(GLPaths, CameraModelOnGL, ::testing::ValuesIn(test::glPaths));

} // namespace
} // namespace Kelm
