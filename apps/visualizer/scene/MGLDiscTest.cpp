#include "scene/MGLDisc.h"

#include "camera/Camera.h"
#include "core/EngineViewTestSupport.h"
#include "core/ManagerWindowing.h"
#include "core/ScreenshotTestSupport.h"
#include "model/ModelMeshSkin.h"
#include "scene/WO.h"
#include "scene/WorldContainer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace Kelm
{
namespace
{

// A disc object that draws its pick colour through the normal frame while asked to.
class PickableDisc : public WO
{
public:
    static PickableDisc* New(float radius, int slices)
    {
        auto* wo = new PickableDisc();
        wo->setModel(MGLDisc::New(wo, radius, slices));
        return wo;
    }
    void render(const Camera& cam) override
    {
        if (picking)
            getModel()->renderSelection(cam, 10, 200, 30);
        else
            WO::render(cam);
    }
    bool picking = false;
};

class DiscView : public test::ScreenshotView
{
protected:
    DiscView() : ScreenshotView(512) {}
};

// A disc of radius 5 and 20 slices is a 20-gon with corners at 0, 18, 36 ... degrees: its edges come
// closest to the centre between two corners, at 5 cos 9 = 4.938. So at 9 degrees a point at 4.90
// lies on it and one at 4.985 does not (a circle of radius 5 would take both); at 0 degrees a point at
// 4.97 lies on it, and the centre does. Its colour is red, as lit as the path lights it.
TEST_P(DiscView, IsAFilled20GonOfCircumradius5AndPicksExactlyItsArea)
{
    lookStraightDownFrom(Vector(2.5f, 0.5f, 6));

    PickableDisc* disc = PickableDisc::New(5, 20);
    disc->getModel()->getSkin(0).setDiffuse(kelmColor4f(1.0f, 0.0f, 0.0f, 1.0f));
    disc->getModel()->getSkin(0).setAmbient(kelmColor4f(1.0f, 0.0f, 0.0f, 1.0f));
    view->getWorldContainer()->push_back(disc);

    std::vector<test::Screenshot> shots;
    view->onFrame = [&](test::EngineTestView& v) {
        if (v.frames == 3 || v.frames == 6)
            if (std::optional<test::Screenshot> shot = test::screenshotWindow(ManagerWindowing::getWindow()))
                shots.push_back(std::move(*shot));
        if (v.frames == 3)
            disc->picking = true;
        if (v.frames == 6)
            v.kelmShutdownEngine();
    };
    const std::string printed = runLoop();
    ASSERT_EQ(shots.size(), 2u) << printed;

    const auto polar = [](float r, float degrees) {
        const double a = degrees * M_PI / 180;
        return Vector(static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a)), 0);
    };
    const std::vector<Vector> on = {Vector(0, 0, 0), polar(4.90f, 9), polar(4.97f, 0), polar(4.90f, 27)};
    const std::vector<Vector> off = {polar(4.985f, 9), polar(4.985f, 27), polar(5.1f, 0)};
    for (const Vector& p : on)
    {
        const test::Rgb drawn = pixelAt(shots[0], p);
        EXPECT_TRUE(drawn[0] > 50 && drawn[1] < 20 && drawn[2] < 20)
            << p.x << ", " << p.y << ": " << drawn[0] << " " << drawn[1] << " " << drawn[2];
        EXPECT_EQ(pixelAt(shots[1], p), (test::Rgb{10, 200, 30})) << p.x << ", " << p.y;
    }
    for (const Vector& p : off)
    {
        EXPECT_TRUE(test::isBackground(pixelAt(shots[0], p))) << p.x << ", " << p.y;
        EXPECT_TRUE(test::isBackground(pixelAt(shots[1], p))) << p.x << ", " << p.y;
    }
    EXPECT_EQ(printed.find("GL ERROR"), std::string::npos) << printed;
}

INSTANTIATE_TEST_SUITE_P(GLPaths, DiscView, ::testing::ValuesIn(test::glPaths));

} // namespace
} // namespace Kelm
