#include "model/Model.h"

#include "math/KelmGeometryFrustum.h"
#include "math/ModelHitInfo.h"

#include "core/VectorTestSupport.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

using namespace Kelm;

namespace
{

constexpr float pi = std::numbers::pi_v<float>;

// A model whose data has arrived sets its rotation centre from its bounding box; here directly.
class ModelWithCentre : public Model
{
public:
    explicit ModelWithCentre(const Vector& centre) : Model(nullptr) { rotationCenter = centre; }
};

Mat4 translated(const Mat4& m, const Vector& t)
{
    Mat4 out = m;
    out.at(3, 0) = t.x;
    out.at(3, 1) = t.y;
    out.at(3, 2) = t.z;
    return out;
}

} // namespace

TEST(ModelPose, HalfTurnAboutZKeepsTheRotationCentreInPlace)
{
    // Centre (1, 2, 3) at position (10, 0, 0) sits at (11, 2, 3). Turned by pi the centre points to
    // (-1, -2, 3), so the position must become (12, 4, 0).
    ModelWithCentre m(Vector(1, 2, 3));
    m.setPosition(Vector(10, 0, 0));
    m.rotateAboutGlobalZ(pi);
    Kelm::test::expectNear(m.getPosition(), Vector(12, 4, 0));
    Kelm::test::expectNear(m.getPosition() + m.rotateToGlobal(m.getRotationCenter()), Vector(11, 2, 3));
    Kelm::test::expectNear(m.getLookDirection(), Vector(-1, 0, 0));

    // With the centre at the origin the position stays.
    Model plain(nullptr);
    plain.setPosition(Vector(10, 0, 0));
    plain.rotateAboutGlobalZ(pi);
    EXPECT_EQ(plain.getPosition(), Vector(10, 0, 0));
}

TEST(ModelPose, DisplayMatrixDropsTranslationAndPoseCarriesIt)
{
    Mat4 turned = Mat4::fromAxisAngle(Vector(0, 0, 1), pi / 2);
    const Mat4 withTranslation = translated(turned, Vector(5, 6, 7));

    Model m(nullptr);
    m.setPosition(Vector(1, 1, 1));
    m.setDisplayMatrix(withTranslation);
    EXPECT_EQ(m.getPosition(), Vector(1, 1, 1));
    EXPECT_EQ(m.getDisplayMatrix(), turned);

    m.setPose(withTranslation);
    EXPECT_EQ(m.getPosition(), Vector(5, 6, 7));
    EXPECT_EQ(m.getDisplayMatrix(), turned);
    EXPECT_EQ(m.getPose(), withTranslation);
    EXPECT_EQ(m.getDisplayMatrixCopy(), turned);

    // A bottom row other than (0, 0, 0, 1) is cleared as well.
    Mat4 skewed;
    skewed.at(0, 3) = 2;
    skewed.at(3, 3) = 5;
    m.setDisplayMatrix(skewed);
    EXPECT_EQ(m.getDisplayMatrix(), Mat4());
}

TEST(ModelPose, TransformsRoundTripAndAddOrSubtractThePosition)
{
    Model m(nullptr);
    m.rotateAboutGlobalZ(pi / 2);
    m.setPosition(Vector(5, 6, 7));
    // A quarter turn about z takes x to y.
    Kelm::test::expectNear(m.rotateToGlobal(Vector(1, 0, 0)), Vector(0, 1, 0));
    Kelm::test::expectNear(m.transformToGlobal(Vector(1, 0, 0)), Vector(5, 7, 7));
    Kelm::test::expectNear(m.rotateToGlobalLessPosition(Vector(1, 0, 0)), Vector(-5, -5, -7));
    Kelm::test::expectNear(m.rotateToLocal(Vector(0, 1, 0)), Vector(1, 0, 0));
    Kelm::test::expectNear(m.rotateToLocalPlusPosition(Vector(0, 1, 0)), Vector(6, 6, 7));
    Kelm::test::expectNear(m.transformToLocal(Vector(5, 7, 7)), Vector(1, 0, 0));

    m.rotateAboutAxis(Vector(0.6f, 0, 0.8f), 1.1f);
    for (const Vector& v : {Vector(1, 2, 3), Vector(-4, 0.5f, 9), Vector(0, 0, 0)})
    {
        Kelm::test::expectNear(m.rotateToLocal(m.rotateToGlobal(v)), v);
        Kelm::test::expectNear(m.transformToLocal(m.transformToGlobal(v)), v);
        Kelm::test::expectNear(m.transformToGlobal(m.transformToLocal(v)), v);
    }
}

TEST(ModelPose, RelativeTurnsUseTheAxisBeforeTheTurn)
{
    Model m(nullptr);
    m.setLookDirection(Vector(0, 3, 0));
    // Look y, left -x, normal z: a quarter turn about z.
    Kelm::test::expectNear(m.getLookDirection(), Vector(0, 1, 0));
    Kelm::test::expectNear(m.getRelYDirection(), Vector(-1, 0, 0));
    Kelm::test::expectNear(m.getNormalDirection(), Vector(0, 0, 1));
    // About the own x axis, which now is world y: the normal z goes to x.
    m.rotateAboutRelX(pi / 2);
    Kelm::test::expectNear(m.getNormalDirection(), Vector(1, 0, 0));
    Kelm::test::expectNear(m.getLookDirection(), Vector(0, 1, 0));

    Model n(nullptr);
    n.setNormalDirection(Vector(0, -2, 0));
    // A quarter turn about x: columns (1, 0, 0), (0, 0, 1), (0, -1, 0).
    Kelm::test::expectNear(n.getRelXDirection(), Vector(1, 0, 0));
    Kelm::test::expectNear(n.getRelYDirection(), Vector(0, 0, 1));
    Kelm::test::expectNear(n.getRelZDirection(), Vector(0, -1, 0));
}

TEST(ModelPose, ScaleAppliesBeforeTheTurnUntilReset)
{
    Model m(nullptr);
    m.rotateAboutGlobalZ(pi / 2);
    m.setPosition(Vector(1, 2, 3));
    m.setScale(Vector(2, 3, 4));
    // (1, 0, 0) scaled to (2, 0, 0), turned to (0, 2, 0), moved to (1, 4, 3).
    const Mat4 mm = m.getModelMatrix();
    Kelm::test::expectNear(Vector(mm.at(0, 0), mm.at(0, 1), mm.at(0, 2)) + Vector(mm.at(3, 0), mm.at(3, 1), mm.at(3, 2)),
               Vector(1, 4, 3));
    Kelm::test::expectNear(Vector(mm.at(2, 0), mm.at(2, 1), mm.at(2, 2)), Vector(0, 0, 4));
    EXPECT_EQ(m.getScale(), Vector(2, 3, 4));
    // The pose never carries the scale.
    Kelm::test::expectNear(Vector(m.getPose().at(0, 0), m.getPose().at(0, 1), 0), Vector(0, 1, 0));

    m.resetPose();
    EXPECT_EQ(m.getModelMatrix(), Mat4());
    EXPECT_EQ(m.getScale(), Vector(1, 1, 1));
    EXPECT_EQ(m.getPosition(), Vector(0, 0, 0));
}

TEST(ModelTasks, QueuedTasksRunOnceInOrder)
{
    Model m(nullptr);
    std::vector<int> ran;
    for (int i = 1; i <= 3; ++i)
        m.enqueueTask([&ran, i] { ran.push_back(i); });
    // A task queued while the queue runs waits for a later run.
    m.enqueueTask([&] { m.enqueueTask([&ran] { ran.push_back(4); }); });
    m.executeQueuedTasks();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    m.executeQueuedTasks();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
    m.executeQueuedTasks();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
}

TEST(ModelPending, NoDataMeansNothingToCullOrHit)
{
    Model m(nullptr);
    EXPECT_EQ(m.getModelDataShared(), nullptr);
    EXPECT_FALSE(m.isInFrustum(KelmGeometryFrustum(1, 90, 1, 10, Vector(1, 0, 0), Vector(0, 0, 1), Vector())));
    Vector hit(3, 3, 3);
    ModelHitInfo info;
    EXPECT_EQ(m.intersectLineSegment(Vector(-1, 0, 0), Vector(1, 0, 0), hit, true, false, nullptr, &info),
              irNOT_FOUND);
    EXPECT_EQ(hit, Vector(3, 3, 3));
    EXPECT_FALSE(info.hit);
}
