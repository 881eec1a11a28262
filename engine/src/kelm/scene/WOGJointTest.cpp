#include "scene/WOGJoint.h"

#include "core/KelmTestSupport.h"
#include "core/SceneTestSupport.h"
#include "core/StdoutToStderr.h"
#include "core/VectorTestSupport.h"
#include "math/ModelHitInfo.h"
#include "model/Model.h"
#include "scene/WO.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <numbers>
#include <sstream>

namespace Kelm
{
namespace
{

constexpr float pi = std::numbers::pi_v<float>;

using test::expectNear;

void expectNear(const Mat4& actual, const Mat4& expected, float tolerance = 1e-5f)
{
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i << "\n" << actual.toString(4);
}

// Children reach the view's world container, so every test runs under a windowless view; deleting
// it deletes the parents listed in it, and their children with them.
class Joints : public test::InScratchWorkDirectory
{
protected:
    Joints() : InScratchWorkDirectory("kelm_joints") {}

    void SetUp() override
    {
        InScratchWorkDirectory::SetUp();
        view = test::SceneTestView::New();
    }
    void TearDown() override
    {
        view.reset();
        InScratchWorkDirectory::TearDown();
    }

    WO* listed(const Vector& position)
    {
        WO* wo = WO::New();
        wo->setPosition(position);
        view->getWorldContainer()->push_back(wo);
        return wo;
    }
    static WO* childOf(WO* parent, const Vector& position)
    {
        WO* child = WO::New();
        child->setPosition(position);
        parent->getChildren().push_back(child);
        return child;
    }

    test::SceneTestView::Ptr view;
};

TEST_F(Joints, DefaultJointCarriesTheChildWhileAnUnlockedSiblingOnlyMoves)
{
    WO* parent = listed(Vector(0, 0, 0));
    WO* locked = childOf(parent, Vector(2, 0, 0));
    WO* free = childOf(parent, Vector(0, 3, 0));
    locked->lockWRTparent();
    ASSERT_NE(locked->getJoint(), nullptr);
    EXPECT_TRUE(locked->isLockedWRTparent());
    EXPECT_FALSE(free->isLockedWRTparent());

    // Moving the parent moves every child by the same delta.
    parent->setPosition(1, 0, 0);
    parent->onUpdateWO();
    expectNear(locked->getPosition(), Vector(3, 0, 0));
    expectNear(free->getPosition(), Vector(1, 3, 0));

    // A quarter turn about z swings the locked child's offset (2, 0, 0) to (0, 2, 0) about the
    // parent at (1, 0, 0), and turns it with the parent; the free child neither moves nor turns.
    parent->rotateAboutGlobalZ(pi / 2);
    expectNear(locked->getPosition(), Vector(3, 0, 0));
    parent->onUpdateWO();
    expectNear(locked->getPosition(), Vector(1, 2, 0));
    expectNear(locked->getLookDirection(), Vector(0, 1, 0));
    expectNear(free->getPosition(), Vector(1, 3, 0));
    expectNear(free->getLookDirection(), Vector(1, 0, 0));
}

TEST_F(Joints, LockingAtTheCurrentPoseKeepsThePose)
{
    WO* parent = listed(Vector(4, -2, 1));
    parent->getModel()->rotateAboutAxis(Vector(1, 2, 2) / 3.0f, 0.7f);
    WO* child = childOf(parent, Vector(5, 1, 3));
    child->getModel()->rotateAboutAxis(Vector(0, 0.6f, 0.8f), -1.3f);
    const Mat4 before = child->getPose();

    child->lockWRTparentAtCurrentPose();
    parent->onUpdateWO();
    expectNear(child->getPose(), before);
    // Then it follows: the parent moves by (0, 0, 2) without carrying its children along itself.
    parent->moveRelativeIgnoringAllChildren(Vector(0, 0, 2));
    parent->onUpdateWO();
    expectNear(child->getPosition(), Vector(5, 1, 5));
}

TEST_F(Joints, AnchorAndComputedOffsetKeepTheChildInPlace)
{
    WO* parent = listed(Vector(1, 1, 0));
    parent->rotateAboutGlobalZ(pi / 2);
    WO* child = childOf(parent, Vector(-3, 4, 2));
    // Anchor (2, 0, 0) of the turned parent lies at (1, 1, 0) + (0, 2, 0).
    auto* joint = new WOGJoint(child, Vector(2, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0));
    expectNear(joint->getAnchorInWorld(), Vector(1, 3, 0));
    // The child at (-3, 4, 2) is (-4, 3, 2) from the parent: (3, 4, 2) in its frame, so the
    // offset from the anchor is (1, 4, 2).
    expectNear(joint->getOffset(), Vector(1, 4, 2));
    child->lockWRTparent(joint);
    EXPECT_EQ(child->getJoint(), joint);
    parent->onUpdateWO();
    expectNear(child->getPosition(), Vector(-3, 4, 2));
    expectNear(child->getLookDirection(), Vector(0, 1, 0));
}

TEST_F(Joints, JointTurnsMoveTheChildAndResetUndoesThem)
{
    WO* parent = listed(Vector(0, 0, 0));
    WO* child = childOf(parent, Vector(2, 0, 0));
    child->lockWRTparent();
    const Mat4 built = child->getJoint()->getJointMatrix();

    // A quarter turn about the joint's normal takes the offset (2, 0, 0) to (0, 2, 0).
    child->rotateJointAboutRelZ(pi / 2);
    parent->onUpdateWO();
    expectNear(child->getPosition(), Vector(0, 2, 0));
    expectNear(child->getLookDirection(), Vector(0, 1, 0));

    child->rotateJointAboutRelX(0.4f);
    child->rotateJointAboutRelY(-1.2f);
    parent->resetJointRotation();
    expectNear(child->getJoint()->getJointMatrix(), built);
    parent->onUpdateWO();
    expectNear(child->getPosition(), Vector(2, 0, 0));
    expectNear(child->getLookDirection(), Vector(1, 0, 0));
}

TEST_F(Joints, UnlockingDropsTheJointAndTheChildStays)
{
    WO* parent = listed(Vector(0, 0, 0));
    WO* child = childOf(parent, Vector(2, 0, 0));
    child->lockWRTparent();
    child->unlockWRTparent();
    EXPECT_FALSE(child->isLockedWRTparent());
    EXPECT_EQ(child->getJoint(), nullptr);
    parent->rotateAboutGlobalZ(pi / 2);
    parent->onUpdateWO();
    expectNear(child->getPosition(), Vector(2, 0, 0));
    // Joint turns without a lock do nothing.
    child->rotateJointAboutRelZ(1);
}

TEST_F(Joints, SlantedLookAndNormalWarnAndWaitForAKey)
{
    WO* parent = listed(Vector(0, 0, 0));
    WO* child = childOf(parent, Vector(1, 0, 0));
    std::istringstream key("k");
    auto* previous = std::cin.rdbuf(key.rdbuf());
    ::testing::internal::CaptureStdout();
    // (0, 0, 1) . (0, 0.5, 1) = 1.
    WOGJoint joint(child, Vector(), Vector(0, 0, 1), Vector(0, 0.5f, 1));
    const std::string out = ::testing::internal::GetCapturedStdout();
    std::cin.rdbuf(previous);
    EXPECT_EQ(out, "WARNING!!! User created a WOGJoint such that the normal vector \n   and lookDir vector"
                   "are NOT PERPENDICULAR (orthogonal)!\n   Joint Rotations will probably behave unexpectedly unless\n"
                   "   the user knows what he is doing and wants this behavior.\nPress a key to continue loading\n"
                   "\n\n");
    EXPECT_EQ(key.tellg(), 1);
    // Built as asked, each direction made unit length.
    expectNear(joint.getLook(), Vector(0, 0.5f, 1) / std::sqrt(1.25f));
}

TEST_F(Joints, NearestHitOverAParentAndItsChildIsTheNearerInTheWorld)
{
    // Reports one fixed point of its own frame as hit, with a record naming which model hit.
    class FixedHitModel : public Model
    {
    public:
        FixedHitModel(WO* parent, const Vector& local, std::uint32_t tag) : Model(parent), local(local), tag(tag) {}
        KelmIntersectionResult intersectLineSegment(const Vector&, const Vector&, Vector& hit, bool, bool,
                                                    Vector* searchInfo, ModelHitInfo* info) override
        {
            hit = local;
            if (searchInfo != nullptr)
                *searchInfo = Vector(static_cast<float>(tag), 0, 0);
            if (info != nullptr)
                info->indices = {tag, tag, tag};
            return irHIT;
        }

    private:
        Vector local;
        std::uint32_t tag;
    };

    // The parent, turned a quarter about z, hits its local (0, -5, 0): world (5, 0, 0), 15 from the
    // start (-10, 0, 0) in both frames. The child at (2, 0, 0) hits its own origin, 12 away.
    WO* parent = listed(Vector(0, 0, 0));
    parent->setModel(new FixedHitModel(parent, Vector(0, -5, 0), 1), true);
    parent->rotateAboutGlobalZ(pi / 2);
    WO* child = childOf(parent, Vector(0, 0, 0));
    child->setModel(new FixedHitModel(child, Vector(0, 0, 0), 2), true);
    child->setPosition(2, 0, 0);

    Vector hit;
    Vector search;
    ModelHitInfo info;
    EXPECT_EQ(parent->getNearestIntersectionWithLine(Vector(-10, 0, 0), Vector(10, 0, 0), hit, true, false, &search,
                                                     &info),
              irHIT);
    expectNear(hit, Vector(2, 0, 0));
    EXPECT_EQ(info.indices[0], 2u);
    EXPECT_EQ(search, Vector(2, 0, 0));

    // Moved to (8, 0, 0) the child is 18 away and the parent's own hit wins.
    child->setPosition(8, 0, 0);
    EXPECT_EQ(parent->getNearestIntersectionWithLine(Vector(-10, 0, 0), Vector(10, 0, 0), hit, true, false, &search,
                                                     &info),
              irHIT);
    expectNear(hit, Vector(5, 0, 0));
    EXPECT_EQ(info.indices[0], 1u);

    // A hidden object's own model is not asked; its children still are. Nothing hit answers 5.
    parent->isVisible = false;
    EXPECT_EQ(parent->getNearestIntersectionWithLine(Vector(-10, 0, 0), Vector(10, 0, 0), hit, true, false, nullptr,
                                                     nullptr),
              irHIT);
    expectNear(hit, Vector(8, 0, 0));
    child->isVisible = false;
    EXPECT_EQ(parent->getNearestIntersectionWithLine(Vector(-10, 0, 0), Vector(10, 0, 0), hit, true, false, nullptr,
                                                     nullptr),
              irNOT_FOUND);
}

TEST(JointsDeathTest, LockingOrJoiningWithoutAParentAborts)
{
    std::unique_ptr<WO> orphan(WO::New());
    EXPECT_DEATH((testing::sendStdoutToStderr(), orphan->lockWRTparent()),
                 "NO PARENT IS SET YET, CANNOT LOCK WRT PARENT!\n");
    EXPECT_DEATH((testing::sendStdoutToStderr(), orphan->lockWRTparentAtCurrentPose()),
                 "NO PARENT IS SET YET, CANNOT LOCK WRT PARENT!\n");
    EXPECT_DEATH((testing::sendStdoutToStderr(), WOGJoint(orphan.get())),
                 "MUST SET A WO PARENT BEFORE CREATING A JOINT! EXITING\n");
    // Unlocking without a parent changes nothing.
    orphan->unlockWRTparent();
    EXPECT_FALSE(orphan->isLockedWRTparent());
}

} // namespace
} // namespace Kelm
