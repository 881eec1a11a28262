/*
 * Checks that a default viewport sits at the origin with the window's size. Also checks that the
 * text prints a negative corner and the size exactly as given.
 */
#include "camera/CameraViewport.h"

#include "core/ManagerWindowing.h"

#include <gtest/gtest.h>

using Kelm::CameraViewport;

TEST(CameraViewport, DefaultCoversTheWindowAndTextNamesTheCorner)
{
    const CameraViewport whole;
    EXPECT_EQ(whole.x, 0);
    EXPECT_EQ(whole.y, 0);
    EXPECT_EQ(whole.width, static_cast<std::uint32_t>(Kelm::ManagerWindowing::getWindowWidth()));
    EXPECT_EQ(whole.height, static_cast<std::uint32_t>(Kelm::ManagerWindowing::getWindowHeight()));

    EXPECT_EQ(CameraViewport(-3, 7, 640, 480).toString(),
              "CameraViewport Info: Lower Left pixel is ( -3, 7 ). Width x Height is 640 x 480...\n");
}
