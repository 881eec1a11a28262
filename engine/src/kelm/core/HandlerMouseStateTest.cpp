/*
 * Feeds hand-built SDL button and motion events to HandlerMouseState and checks its public flags,
 * deltas and press point. Most tests turn relative mode off through handler(). The last test needs
 * a display and checks SDL's relative mode both with a window open and after it has closed.
 */
#include "core/HandlerMouseState.h"

#include "core/KelmGLTestSupport.h"
#include "core/ManagerWindowing.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace Kelm
{
namespace
{

// Only button, x and y are filled, and these are the only button fields the handler reads.
SDL_MouseButtonEvent button(Uint8 which, Sint32 x, Sint32 y)
{
    SDL_MouseButtonEvent e{};
    e.button = which;
    e.x = x;
    e.y = y;
    return e;
}

SDL_MouseMotionEvent motion(Sint32 xrel, Sint32 yrel)
{
    SDL_MouseMotionEvent e{};
    e.xrel = xrel;
    e.yrel = yrel;
    return e;
}

// SDL's relative mode is not under test here, so it stays off.
HandlerMouseState handler()
{
    HandlerMouseState state;
    state.useRelativeMouse = false;
    return state;
}

TEST(HandlerMouseState, DragKeepsItsPressPositionUntilTheLastButtonIsReleased)
{
    auto state = handler();
    state.onMouseDown(button(SDL_BUTTON_LEFT, 10, 20));
    state.onMouseMove(motion(3, -4));
    EXPECT_TRUE(state.dragging);
    EXPECT_EQ(state.xrel, 3);
    EXPECT_EQ(state.yrel, -4);

    // The left button is still down, so this press keeps the press point at 10,20 and only swaps
    // the pressed flags.
    state.onMouseDown(button(SDL_BUTTON_RIGHT, 50, 60));
    int x = 0;
    int y = 0;
    state.getMouseDownPosition(x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    EXPECT_TRUE(state.rightPressed);
    EXPECT_FALSE(state.leftPressed);
    EXPECT_TRUE(state.leftDown);

    // onMouseUp returns early here, so dragging, xrel and yrel are left untouched.
    state.onMouseUp(button(SDL_BUTTON_LEFT, 0, 0));
    EXPECT_TRUE(state.dragging) << "the right button still holds the drag";
    EXPECT_TRUE(state.leftReleased);
    // Each release first clears all three released flags, so only rightReleased stays set.
    state.onMouseUp(button(SDL_BUTTON_RIGHT, 0, 0));
    EXPECT_FALSE(state.dragging);
    EXPECT_TRUE(state.rightReleased);
    EXPECT_FALSE(state.leftReleased);
    EXPECT_EQ(state.xrel, 0);
    EXPECT_EQ(state.yrel, 0);
}

TEST(HandlerMouseState, MotionWithoutButtonsChangesNothing)
{
    auto state = handler();
    state.onMouseMove(motion(7, 8));
    EXPECT_FALSE(state.dragging);
    EXPECT_EQ(state.xrel, 0);
    EXPECT_EQ(state.yrel, 0);
}

TEST(HandlerMouseState, SideButtonsAreReportedAndStillMarkRelativeModePending)
{
    auto state = handler();
    ::testing::internal::CaptureStdout();
    // SDL numbers 4 and 5 as the extra side buttons; neither counts as held, yet the press still
    // sets relativeModePending.
    state.onMouseDown(button(4, 1, 2));
    EXPECT_TRUE(state.relativeModePending);
    EXPECT_FALSE(state.isAnyButtonDown());
    state.onMouseUp(button(5, 1, 2));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Unknown SDL Mouse Button 4 pressed\nUnknown SDL Mouse Button 5 released\n");
}

// A drag switches SDL's relative mode on and its end off again while the engine has a window. Without
// one no mouse-mode call is made, also after a window of the process has been closed: SDL then still
// holds that window's video functions.
TEST(HandlerMouseState, DragsSwitchRelativeModeOnlyWhileThereIsAWindow)
{
    if (!test::haveDisplay())
        GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
    {
        const test::GLTestWindow window("2.1");
        ASSERT_NE(ManagerWindowing::getWindow(), nullptr) << window.startupOutput;
        // A default-constructed handler keeps useRelativeMouse on, so this drag does reach SDL.
        HandlerMouseState state;
        state.onMouseDown(button(SDL_BUTTON_LEFT, 10, 20));
        state.onMouseMove(motion(3, 4));
        EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_TRUE);
        state.onMouseUp(button(SDL_BUTTON_LEFT, 10, 20));
        EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_FALSE);
    }
    // Past the scope, the window is gone, so the handler below must make no mouse-mode calls.
    ASSERT_EQ(ManagerWindowing::getWindow(), nullptr);
    HandlerMouseState state;
    state.onMouseDown(button(SDL_BUTTON_LEFT, 10, 20));
    state.onMouseMove(motion(3, 4));
    EXPECT_TRUE(state.dragging);
    EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_FALSE);
    state.onMouseUp(button(SDL_BUTTON_LEFT, 10, 20));
    // The release clears relativeModePending even though no SDL call was made.
    EXPECT_FALSE(state.relativeModePending);
    // reset must also skip SDL without a window, leaving the mode off.
    state.reset();
    EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_FALSE);
}

} // namespace
} // namespace Kelm
