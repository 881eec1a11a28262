/*
 * Tests WOLightWave on the GL 2.1 path. Each wave runs between two bare world objects, with a
 * navigation camera passed as the address of a Camera pointer. Each update marks a world update,
 * waits, and marks another before calling onUpdateWO.
 */
#include "camera/CameraStandardEZNav.h"
#include "core/KelmGLTestSupport.h"
#include "core/ManagerSDLTime.h"
#include "model/Model.h"
#include "model/ModelMeshSkin.h"
#include "scene/WOLightWave.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Kelm
{
namespace
{

class LightWaveObject : public test::RenderingOnGLPath
{
protected:
    LightWaveObject() : RenderingOnGLPath("2.1") {}

    void SetUp() override
    {
        RenderingOnGLPath::SetUp();
        // A skipped or failed base set-up returns before the camera and objects are made.
        if (IsSkipped() || HasFatalFailure())
            return;
        cam = std::make_unique<CameraStandardEZNav>(nullptr, nullptr);
        camPlace = cam.get();
        from.reset(WO::New());
        to.reset(WO::New());
    }
    void TearDown() override
    {
        from.reset();
        to.reset();
        cam.reset();
        RenderingOnGLPath::TearDown();
    }
    std::unique_ptr<WOLightWave> make(float speedU, float speedV)
    {
        std::unique_ptr<WOLightWave> wave;
        (void)test::captured([&] { wave.reset(WOLightWave::New(from.get(), to.get(), &camPlace, 1, 2, 3, speedU, speedV)); });
        return wave;
    }
    static Tex& textureOf(WOLightWave& wave) { return wave.getModel()->getSkin(0).getTextures().front(); }
    // One world update after the given wait.
    static void updateAfter(WOLightWave& wave, std::uint32_t ms)
    {
        (void)ManagerSDLTime::markWorldUpdate();
        SDL_Delay(ms);
        (void)ManagerSDLTime::markWorldUpdate();
        wave.onUpdateWO();
    }

    std::unique_ptr<Camera> cam;
    Camera* camPlace = nullptr;
    std::unique_ptr<WO> from;
    std::unique_ptr<WO> to;
};

TEST_F(LightWaveObject, TheTextureIsScaledAndScrollsOnePeriodsWorthPerStep)
{
    const auto wave = make(3, 0);
    EXPECT_EQ(textureOf(*wave).getScale(), Vector(2, 3, 1));
    // A step needs 33 ms gathered; then it moves by 33.333 / 1000 x 3 = 0.1 in u, whatever the wait.
    updateAfter(*wave, 0);
    // A 0 ms wait gathers too little time, so no translation is in use yet.
    EXPECT_FALSE(textureOf(*wave).isUsingTranslation());
    updateAfter(*wave, 50);
    EXPECT_NEAR(textureOf(*wave).getTranslation().x, 0.1f, 1e-5f);
    EXPECT_EQ(textureOf(*wave).getTranslation().y, 0.0f);
    // The counter restarts at 0 after a step.
    EXPECT_EQ(wave->getElapsedMs(), 0u);

    const auto still = make(0, 0);
    updateAfter(*still, 40);
    // Zero speeds never translate, even after a full period.
    EXPECT_FALSE(textureOf(*still).isUsingTranslation());
}

TEST_F(LightWaveObject, ASkinWithoutTextureWarnsOnceAndNeitherScalesNorScrolls)
{
    const auto wave = make(3, 3);
    // Clearing the textures after creation sends each update to the warning path.
    wave->getModel()->getSkin(0).getTextures().clear();
    const std::string printed = test::captured([&] {
        updateAfter(*wave, 40);
        updateAfter(*wave, 40);
    });
    // The first and last match coincide only when there is exactly one warning over both updates.
    EXPECT_EQ(printed.find("WARNING: "), printed.rfind("WARNING: ")) << printed;
    EXPECT_NE(printed.find("has no texture to scale or scroll"), std::string::npos) << printed;
}

} // namespace
} // namespace Kelm
