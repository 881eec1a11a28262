/*
 * Checks the plane form of quad creation through a test-only subclass, then the defaults that a
 * textured quad keeps when no plane is given.
 */
#include "core/KelmGLTestSupport.h"
#include "math/KelmGeometryPlane.h"
#include "model/MGLQuad.h"
#include "scene/WOQuad.h"

#include <gtest/gtest.h>

#include <memory>

namespace Kelm
{
namespace
{

// Opens the plane creation, which no factory calls.
class PlaneQuad : public WOQuad
{
public:
    static PlaneQuad* New(const KelmGeometryPlane& plane, float width, float height)
    {
        auto* wo = new PlaneQuad();
        wo->onCreate(plane, width, height);
        return wo;
    }
};

class QuadObjectOnGL : public test::DrawingThroughCamera
{
protected:
    void SetUp() override { startDrawing({64, 64}); }
};

TEST_P(QuadObjectOnGL, APlaneGivesItsUnitNormalAndOffsetUnlessTheNormalIsTooShort)
{
    struct Case
    {
        const char* name;
        KelmGeometryPlane plane;
        Vector normal;
    };
    const Case cases[] = {
        // (0, 3, 4) is 5 long.
        {"long normal", KelmGeometryPlane(0, 3, 4, 2.5f), {0, 0.6f, 0.8f}},
        {"unit normal", KelmGeometryPlane(1, 0, 0, -1), {1, 0, 0}},
        // 1e-6 is shorter than 1e-5: kept as given.
        {"tiny normal", KelmGeometryPlane(0, 0, 1e-6f, 7), {0, 0, 1e-6f}},
    };
    // Each case builds its own object, owned through IFace, and checks the model type, the scaled
    // normal and the offset.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<IFace> owner(PlaneQuad::New(c.plane, 2, 1));
        const auto* quad = dynamic_cast<const WOQuad*>(owner.get());
        ASSERT_NE(quad, nullptr);
        EXPECT_NE(dynamic_cast<const MGLQuad*>(quad->getModel()), nullptr);
        EXPECT_EQ(quad->getPlaneNormal(), c.normal);
        // The offset is the plane's coefficient as given, even where the normal was rescaled, as
        // 2.5 is with (0, 3, 4).
        EXPECT_EQ(quad->getPlaneOffset(), c.plane.getCoefficient());
    }

    // The texture file does not exist, yet a model is still set and parented, as the last check
    // shows.
    std::unique_ptr<IFace> plain(WOQuad::New(XZ, "no/such/texture.png", 2, 1));
    const auto* quad = dynamic_cast<const WOQuad*>(plain.get());
    // No plane form ran here, so the normal and offset keep their initial values.
    EXPECT_EQ(quad->getPlaneNormal(), Vector(0, 0, 1));
    EXPECT_EQ(quad->getPlaneOffset(), 0.0f);
    EXPECT_EQ(quad->getModel()->getParentWO(), quad);
}

INSTANTIATE_TEST_SUITE_P(GLPaths, QuadObjectOnGL, ::testing::ValuesIn(test::glPaths));

} // namespace
} // namespace Kelm
