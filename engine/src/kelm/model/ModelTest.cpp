#include "model/Model.h"

#include "camera/Camera.h"
#include "model/MGLIndexedGeometry_TE.h"

#include "math/KelmGeometryFrustum.h"
#include "math/KelmGeometryOBB.h"
#include "math/KelmGeometryPlane.h"
#include "math/ModelHitInfo.h"
#include "model/ModelDataShared.h"
#include "model/ModelMesh.h"
#include "model/ModelMeshDataShared.h"
#include "model/ModelMeshRenderDataGenerator.h"
#include "scene/WO.h"

#include "core/KelmGLTestSupport.h"
#include "core/StdoutToStderr.h"
#include "core/VectorTestSupport.h"
#include "model/ModelTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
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

using test::ModelWithData;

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

TEST(ModelData, ArrivalGivesMeshesTheirModelAndCentresTheRotationBeforeTheTasksRun)
{
    ModelWithData m;
    m.setPosition(Vector(1, 0, 0));
    std::vector<std::string> ran;
    m.enqueueTask([&] {
        ran.push_back("first");
        EXPECT_EQ(m.getModelDataShared()->getMeshes()[0]->getParentModel(), &m);
        // Box (0, 0, 0)-(2, 4, 6): the centre (1, 2, 3), the mesh's centre less the position.
        EXPECT_EQ(m.getRotationCenter(), Vector(1, 2, 3));
        EXPECT_EQ(m.getModelDataShared()->getMeshes()[0]->getCenterRelativeToModel(), Vector(0, 2, 3));
    });
    m.enqueueTask([&] { ran.push_back("second"); });
    m.arrive({{{{0, 0, 0}, {2, 0, 0}, {0, 4, 6}}, {0, 1, 2}}});
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    // Queued after the arrival: never run.
    m.enqueueTask([&] { ran.push_back("late"); });
    EXPECT_EQ(ran.size(), 2u);

    // The centre keeps its world place under a half turn; the position moves.
    const Vector centreInWorld = m.getPosition() + m.rotateToGlobal(m.getRotationCenter());
    m.rotateAboutGlobalZ(pi);
    Kelm::test::expectNear(m.getPosition() + m.rotateToGlobal(m.getRotationCenter()), centreInWorld);
}

TEST(ModelData, SegmentsFindTheNearestTriangleFirstInIndexOrderOnTies)
{
    ModelWithData m;
    // Triangles in the planes x = 2, x = 1 and x = 1 again, all around the x axis.
    m.arrive({{{{2, -1, -1}, {2, 1, -1}, {2, 0, 2}, {1, -1, -1}, {1, 1, -1}, {1, 0, 2}}, {0, 1, 2, 3, 4, 5, 5, 3, 4}}});
    ModelHitInfo info;
    Vector hit(9, 9, 9);
    ASSERT_EQ(m.intersectLineSegment(Vector(0, 0, 0), Vector(5, 0, 0), hit, true, false, nullptr, &info), irHIT);
    Kelm::test::expectNear(hit, Vector(1, 0, 0));
    EXPECT_TRUE(info.hit);
    EXPECT_EQ(info.indices, (std::array<std::uint32_t, 3>{3, 4, 5}));
    Kelm::test::expectNear(info.hitPoint, Vector(1, 0, 0));
    Kelm::test::expectNear(info.faceNormal, Vector(1, 0, 0));

    // A segment that ends short of every triangle misses unless its whole line counts.
    hit = Vector(9, 9, 9);
    EXPECT_EQ(m.intersectLineSegment(Vector(0, 0, 0), Vector(0.5f, 0, 0), hit, true, false, nullptr, nullptr), irMISS);
    EXPECT_EQ(hit, Vector(9, 9, 9));
    EXPECT_EQ(m.intersectLineSegment(Vector(0, 0, 0), Vector(0.5f, 0, 0), hit, false, false, nullptr, nullptr), irHIT);
    // Passing beside every triangle.
    EXPECT_EQ(m.intersectLineSegment(Vector(0, 5, 0), Vector(5, 5, 0), hit, false, false, nullptr, nullptr), irMISS);
    EXPECT_EQ(m.getNumTriangles(), 3u);
}

TEST(ModelData, WorldBoxFollowsTheTurnAndThePositionButNotTheScale)
{
    ModelWithData m;
    m.arrive({{{{0, 0, 0}, {2, 0, 0}, {0, 4, 6}}, {0, 1, 2}}});
    m.rotateAboutGlobalZ(pi / 2);
    m.setPosition(Vector(10, 0, 0));
    m.setScale(Vector(3, 3, 3));
    std::array<Vector, 8> corners;
    m.getBoundingBoxCornersInWorld(corners);
    // Corner 0 is (2, 4, 6): turned to (-4, 2, 6), moved by 10 along x.
    Kelm::test::expectNear(corners[0], Vector(6, 2, 6));
    Kelm::test::expectNear(corners[7], Vector(10, 0, 0));

    // Outward normals along the model's axes, which the quarter turn took to y, -x, z.
    std::array<KelmGeometryPlane, 6> planes;
    m.getBoundingBoxPlanesInWorld(planes);
    const std::array<Vector, 6> normals = {Vector(0, 1, 0),  Vector(1, 0, 0),  Vector(0, -1, 0),
                                           Vector(-1, 0, 0), Vector(0, 0, -1), Vector(0, 0, 1)};
    // Max x at y = 2, min y at x = 10, min x at y = 0, max y at x = 6, min z at 0, max z at 6.
    const std::array<float, 6> offsets = {2, 10, 0, -6, 0, 6};
    for (std::size_t f = 0; f < 6; ++f)
    {
        Kelm::test::expectNear(planes[f].getNormal(), normals[f]);
        EXPECT_NEAR(planes[f].getCoefficient(), offsets[f], 1e-4f) << f;
    }

    // The oriented box sits at the position, not at the box's world centre.
    KelmGeometryOBB box;
    m.getOrientedBoundingBox(box);
    EXPECT_EQ(box.getCenter(), Vector(10, 0, 0));
    Kelm::test::expectNear(box.getHalfLengths(), Vector(1, 2, 3));
    Kelm::test::expectNear(box.getXAxis(), Vector(0, 1, 0));
}

TEST(ModelData, SkinOperationsReachTheMeshAndWaitForTheData)
{
    WO* owner = WO::New();
    owner->setLabel("crate");
    ModelWithData m(owner);
    ::testing::internal::CaptureStdout();
    m.useNextSkin(0);
    const std::string warning = ::testing::internal::GetCapturedStdout();
    EXPECT_THAT(warning, ::testing::StartsWith("WARNING: "));
    EXPECT_THAT(warning, ::testing::EndsWith(": Model::useNextSkin() called on Base Model with nullptr modelData... "
                                             "This is occuring with\n   WO: crate, " +
                                             std::to_string(owner->getID()) + ". Ignoring call...\n"));
    EXPECT_DEATH(
        {
            Kelm::testing::sendStdoutToStderr();
            m.getSkins(0);
        },
        "Model::getSkins\\(\\) called on Base Model with nullptr modelData");
    EXPECT_DEATH(
        {
            Kelm::testing::sendStdoutToStderr();
            (void)m.getBoundingBox();
        },
        "needs to access ModelDataShared");

    m.arrive({{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}}}, 3);
    m.useSkinAtIndex(2, 0);
    EXPECT_EQ(m.getCurrentSkinIndex(0), 2u);
    ::testing::internal::CaptureStdout();
    m.addSkin(std::string("no/such/texture.png"), 0);
    EXPECT_THAT(::testing::internal::GetCapturedStdout(),
                ::testing::HasSubstr(": Failed to load Tex from file: " +
                                     (std::filesystem::current_path() / "no/such/texture.png").string() +
                                     ", not found...\n"));
    EXPECT_EQ(m.getSkins(0).size(), 4u);
    EXPECT_THROW(m.useNextSkin(1), std::out_of_range);
    delete static_cast<IFace*>(owner);
}

// The model over an indexed geometry holder is tested against the holder's triangles, read through
// their 32-bit copy, whatever width the holder's indices have; the model's own lists stay empty.
TEST(ModelData, AnIndexedGeometryHolderIsTestedThroughItsOwnTriangles)
{
    MGLIndexedGeometry_TE model(nullptr);
    IndexedGeometry_TE& holder = model.getIndexedGeometry();
    // Triangles in the planes x = 2 and x = 1, both around the x axis.
    holder.vertexList = {{2, -1, -1}, {2, 1, -1}, {2, 0, 2}, {1, -1, -1}, {1, 1, -1}, {1, 0, 2}};
    holder.indexList = std::vector<std::uint16_t>{0, 1, 2, 3, 4, 5};
    ModelHitInfo info;
    Vector hit(9, 9, 9);
    ASSERT_EQ(model.intersectLineSegment(Vector(0, 0, 0), Vector(5, 0, 0), hit, true, false, nullptr, &info), irHIT);
    Kelm::test::expectNear(hit, Vector(1, 0, 0));
    EXPECT_EQ(info.indices, (std::array<std::uint32_t, 3>{3, 4, 5}));
    EXPECT_FALSE(info.hasVertexNormals);
    // Eight bits naming the far triangle alone.
    holder.indexList = std::vector<std::uint8_t>{0, 1, 2};
    ASSERT_EQ(model.intersectLineSegment(Vector(0, 0, 0), Vector(5, 0, 0), hit, true, false, nullptr, nullptr), irHIT);
    Kelm::test::expectNear(hit, Vector(2, 0, 0));
    EXPECT_TRUE(model.getCompositeIndexList().empty());
}

namespace
{

class ModelDepthWrites : public test::DrawingThroughCamera
{
};

} // namespace

// One triangle over the window's middle at depth 0.5, drawn by a model: with depth writes on it
// writes its depth; a model that writes none leaves the depth buffer as cleared and turns them on
// again after itself; a camera that forces depth writes (the shadow pass's light) keeps them as the
// model found them.
TEST_P(ModelDepthWrites, FollowTheModelUnlessTheCameraForcesThemAndComeBackOn)
{
    startDrawing(test::PixelGrid{64, 64});
    if (HasFatalFailure() || IsSkipped())
        return;
    glEnable(GL_DEPTH_TEST);
    struct Case
    {
        const char* name;
        bool writeDepth;
        bool forced;
        GLboolean before;
        bool depthWritten;
        GLboolean after;
    };
    const Case cases[] = {
        {"writes, after a model that wrote none", true, false, GL_FALSE, true, GL_TRUE},
        {"writes none", false, false, GL_TRUE, false, GL_TRUE},
        {"writes none, forced, writes on", false, true, GL_TRUE, true, GL_TRUE},
        {"writes none, forced, writes off", false, true, GL_FALSE, false, GL_FALSE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ModelWithData model;
        model.arrive({{{{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}}, {0, 1, 2}}});
        model.getSkin(0).setMeshShadingType(mstFLAT);
        model.writeDepth = c.writeDepth;
        camera->setForceDepthWrites(c.forced);
        glDepthMask(GL_TRUE);
        glClearDepth(1.0);
        glClear(GL_DEPTH_BUFFER_BIT);
        glDepthMask(c.before);
        (void)test::captured([&] { model.render(*camera); });
        float depth = 0;
        glReadPixels(32, 32, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        EXPECT_EQ(depth < 0.9f, c.depthWritten) << depth;
        GLboolean after = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &after);
        EXPECT_EQ(after, c.after);
    }
    glDepthMask(GL_TRUE);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(GLPaths, ModelDepthWrites, ::testing::ValuesIn(test::glPaths));
