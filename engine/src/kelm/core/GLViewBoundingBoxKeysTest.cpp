#include "camera/Camera.h"
#include "core/EngineViewTestSupport.h"
#include "core/KeyboardTestSupport.h"
#include "core/ManagerWindowing.h"
#include "core/ScreenshotTestSupport.h"
#include "model/ModelDataShared.h"
#include "model/ModelMesh.h"
#include "model/ModelTestSupport.h"
#include "scene/WO.h"
#include "scene/WorldContainer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Kelm
{
namespace
{

bool isRed(const test::Rgb& p) { return p[0] > 200 && p[1] < 60 && p[2] < 60; }
bool isGreen(const test::Rgb& p) { return p[0] < 60 && p[1] > 200 && p[2] < 60; }
bool isBlue(const test::Rgb& p) { return p[0] < 60 && p[1] < 60 && p[2] > 200; }

class BoundingBoxKeysView : public test::ScreenshotView
{
protected:
    BoundingBoxKeysView() : ScreenshotView(256) {}
};

// Two triangles, each the diagonal of its mesh's box: x in [-4, -1] and [1, 4], y and z in
// [-4, 4]. The model's box joins them to x in [-4, 4]; only the model's box has an edge over the
// gap at x = 0, only the meshes' boxes have edges at x = -1 and x = 1. The camera looks along +y
// from y = -30, so the near face (y = -4) shows x and z edges, and the y edges run from its corners
// towards the centre; both triangles lie behind every spot looked at.
TEST_P(BoundingBoxKeysView, F2ShowsAndHidesTheModelBoxAndF3ShowsTheMeshBoxes)
{
    Camera& cam = camera();
    cam.setPosition(Vector(0, -30, 0));
    cam.setCameraLookAtPoint(Vector(0, 0, 0));

    WO* wo = WO::New();
    auto* model = new test::ModelWithData(wo);
    model->arrive({{{{-4, -4, -4}, {-1, 4, 4}, {-4, 4, -4}}, {0, 1, 2}},
                   {{{4, -4, -4}, {1, 4, 4}, {4, 4, -4}}, {0, 1, 2}}});
    for (ModelMesh* mesh : model->getModelDataShared()->getMeshes())
        mesh->getSkin().setMeshShadingType(mstFLAT);
    wo->setModel(model);
    view->getWorldContainer()->push_back(wo);

    // Every third frame a key; each shot is taken three frames after its key, once the change has
    // been drawn and swapped.
    const std::vector<SDL_Keycode> keys = {SDLK_F2, SDLK_F2, SDLK_F3};
    std::vector<test::Screenshot> shots;
    view->onFrame = [&](test::EngineTestView& v) {
        if (v.frames % 3 != 0)
            return;
        const std::size_t step = static_cast<std::size_t>(v.frames / 3) - 1;
        if (step > 0)
            if (std::optional<test::Screenshot> shot = test::screenshotWindow(ManagerWindowing::getWindow()))
                shots.push_back(std::move(*shot));
        if (step < keys.size())
            v.onKeyDown(test::keyDown(keys[step]));
        else
            v.kelmShutdownEngine();
    };
    const std::string printed = runLoop();
    ASSERT_EQ(shots.size(), 3u) << printed;

    const auto empty = [&](const test::Screenshot& shot, const Vector& p) {
        return !nearPixel(shot, p, [](const test::Rgb& c) { return !test::isBackground(c); });
    };
    const Vector modelTopEdge(0, -4, 4);   // x edge of the model's near face, over the gap
    const Vector modelRightEdge(4, -4, 0); // z edge of the model's near face
    const Vector modelYEdge(4, 0, 4);      // halfway along the model's top right y edge
    const Vector leftMeshRightEdge(-1, -4, 0);
    const Vector rightMeshLeftEdge(1, -4, 0);
    const Vector leftMeshTopEdge(-2.5f, -4, 4);
    const Vector leftMeshYEdge(-4, 0, 4);

    const test::Screenshot& modelBox = shots[0];
    EXPECT_TRUE(nearPixel(modelBox, modelTopEdge, isRed));
    EXPECT_TRUE(nearPixel(modelBox, modelRightEdge, isBlue));
    EXPECT_TRUE(nearPixel(modelBox, modelYEdge, isGreen));
    EXPECT_TRUE(empty(modelBox, leftMeshRightEdge));
    EXPECT_TRUE(empty(modelBox, rightMeshLeftEdge));

    const test::Screenshot& hidden = shots[1];
    for (const Vector& p : {modelTopEdge, modelRightEdge, modelYEdge, leftMeshRightEdge, rightMeshLeftEdge})
        EXPECT_TRUE(empty(hidden, p)) << p.x << ", " << p.y << ", " << p.z;

    const test::Screenshot& meshBoxes = shots[2];
    EXPECT_TRUE(nearPixel(meshBoxes, leftMeshRightEdge, isBlue));
    EXPECT_TRUE(nearPixel(meshBoxes, rightMeshLeftEdge, isBlue));
    EXPECT_TRUE(nearPixel(meshBoxes, leftMeshTopEdge, isRed));
    EXPECT_TRUE(nearPixel(meshBoxes, leftMeshYEdge, isGreen));
    EXPECT_TRUE(empty(meshBoxes, modelTopEdge));

    EXPECT_EQ(printed.find("GL ERROR"), std::string::npos) << printed;
}

INSTANTIATE_TEST_SUITE_P(GLPaths, BoundingBoxKeysView, ::testing::ValuesIn(test::glPaths));

} // namespace
} // namespace Kelm
