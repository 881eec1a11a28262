/*
 * Tests the child container inside a scene test view whose world container is swapped for a
 * recording list, so each add or remove report can be checked. Each test runs in a scratch working
 * directory that outlives the view. Objects handed to the recording list die with the view, while
 * objects kept outside it are deleted by the tests themselves. The death tests run the failing
 * push in a child process with stdout sent to stderr so its message can be matched.
 */
#include "scene/WorldObjectChildContainer.h"

#include "core/KelmTestSupport.h"
#include "core/SceneTestSupport.h"
#include "core/StdoutToStderr.h"
#include "math/KelmGeometryFrustum.h"
#include "model/Model.h"
#include "scene/WO.h"
#include "scene/WorldList.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Kelm
{
namespace
{

// Records what child containers tell the view's world container.
class RecordingList : public WorldList
{
public:
    // Only records, in call order, so tests can compare the exact pairs.
    void onChildWOAdded(WO* child, WO* root) override { added.emplace_back(child, root); }
    void onChildWORemoved(WO* removed) override { this->removed.push_back(removed); }

    std::vector<std::pair<WO*, WO*>> added;
    std::vector<WO*> removed;
};

class ChildContainer : public test::InScratchWorkDirectory
{
protected:
    ChildContainer() : InScratchWorkDirectory("kelm_children") {}

    void SetUp() override
    {
        InScratchWorkDirectory::SetUp();
        // The swap hands the recording list to the view and returns the view's previous container,
        // deleted here since nothing else holds it.
        view = test::SceneTestView::New();
        // The view deletes what its container lists.
        delete view->swapWorldContainer(recording);
    }
    void TearDown() override
    {
        view.reset();
        InScratchWorkDirectory::TearDown();
    }

    WO* listed()
    {
        WO* wo = WO::New();
        recording->push_back(wo);
        return wo;
    }

    // Created with the fixture and handed to the view in SetUp; no test deletes it.
    RecordingList* recording = new RecordingList();
    test::SceneTestView::Ptr view;
};

TEST_F(ChildContainer, AddingTellsTheContainerHoldingTheTreesRoot)
{
    WO* root = listed();
    WO* child = WO::New();
    WO* grandchild = WO::New();
    root->getChildren().push_back(child);
    child->getChildren().push_back(grandchild);
    EXPECT_EQ(child->getParentWO(), root);
    EXPECT_EQ(grandchild->getParentWO(), child);
    // The grandchild's report names root, not its direct parent child, because the tree's root is
    // what gets reported.
    ASSERT_EQ(recording->added.size(), 2u);
    EXPECT_EQ(recording->added[1], std::make_pair(grandchild, root));
    EXPECT_EQ(root->getChildren().at(0), child);
    EXPECT_THROW((void)root->getChildren().at(1), std::out_of_range);

    // A tree whose root is not listed grows silently.
    std::unique_ptr<WO> unlisted(WO::New());
    unlisted->getChildren().push_back(WO::New());
    // Still two: the unlisted tree's root is not in the recording list, so nothing is reported.
    EXPECT_EQ(recording->added.size(), 2u);
}

TEST_F(ChildContainer, EraseKeepsTheParentPointerAndReportsOnlyRealChildren)
{
    WO* root = listed();
    WO* child = WO::New();
    root->getChildren().push_back(child);
    // root is not its own child, so erase fails and reports nothing.
    EXPECT_FALSE(root->getChildren().erase(root));
    EXPECT_TRUE(recording->removed.empty());
    EXPECT_TRUE(root->getChildren().erase(child));
    EXPECT_EQ(root->getChildren().size(), 0u);
    // The parent pointer stays, but nothing holds the child any more, hence the delete below.
    EXPECT_EQ(child->getParentWO(), root);
    EXPECT_EQ(recording->removed, std::vector<WO*>{child});
    delete static_cast<IFace*>(child);
}

TEST_F(ChildContainer, AChildIsListedOnceUnderOneParent)
{
    WO* first = listed();
    WO* second = listed();
    WO* child = WO::New();
    first->getChildren().push_back(child);
    first->getChildren().push_back(child);
    first->getChildren().push_back(nullptr);
    // The repeated push of the same child and the null push are both ignored.
    EXPECT_EQ(first->getChildren().size(), 1u);

    // Moving under another parent leaves the first one, which reports the removal.
    second->getChildren().push_back(child);
    EXPECT_EQ(first->getChildren().size(), 0u);
    EXPECT_EQ(second->getChildren().size(), 1u);
    EXPECT_EQ(child->getParentWO(), second);
    // Leaving the first parent produces exactly one removal report, from its erase.
    EXPECT_EQ(recording->removed, std::vector<WO*>{child});
    // The view deletes first and second; child goes with second only, once.
}

TEST_F(ChildContainer, AViewWithoutAWorldContainerWarnsAndStillAdds)
{
    WO* root = listed();
    // Taking the container out makes push_back warn; the recording list is kept and put back so
    // the view still deletes it.
    WorldContainer* kept = view->swapWorldContainer(nullptr);
    WO* child = WO::New();
    ::testing::internal::CaptureStdout();
    root->getChildren().push_back(child);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "WARNING: WorldContainer has not been fully created within GLView; newly inserted\n"
              "WO may not have had WorldContainer callbacks invoked...\n");
    view->swapWorldContainer(kept);
    EXPECT_EQ(root->getChildren().size(), 1u);
    // Nothing was reported while the container was out, and putting it back reports nothing
    // either.
    EXPECT_TRUE(recording->added.empty());
}

TEST_F(ChildContainer, ChildrenMoveWithTheirParentAndShowItsTree)
{
    WO* root = listed();
    root->setLabel("array");
    WO* locked = WO::New();
    WO* free = WO::New();
    locked->setPosition(1, 0, 0);
    free->setPosition(0, 1, 0);
    root->getChildren().push_back(locked);
    root->getChildren().push_back(free);
    locked->lockWRTparent();

    root->setPosition(2, 0, 0);
    // Both children follow the parent's move of +2 in x: locked from (1,0,0) to (3,0,0), free from
    // (0,1,0) to (2,1,0).
    EXPECT_EQ(locked->getPosition(), Vector(3, 0, 0));
    EXPECT_EQ(free->getPosition(), Vector(2, 1, 0));
    root->moveRelativeIgnoringAllChildren(Vector(0, 0, 1));
    root->setPositionIgnoringAllChildren(Vector(0, 0, 5));
    // The two IgnoringAllChildren moves leave free where the last full move put it.
    EXPECT_EQ(free->getPosition(), Vector(2, 1, 0));

    // Each child's block follows its parent's, indented three more blanks.
    const std::string tree = root->toStringWithChildren(0);
    EXPECT_EQ(tree, root->toString(0) + locked->toStringWithChildren(1) + free->toStringWithChildren(1));
    EXPECT_NE(root->toString(0).find("'   Num children: 2\n"), std::string::npos);
    EXPECT_NE(locked->toString(1).find("   |parentWO addr:"), std::string::npos);
    EXPECT_NE(locked->toString(1).find("   parentWOID: " + std::to_string(root->getID()) +
                                       "      parentLabel: 'array'\n"),
              std::string::npos);
    // The recording list holds only root, so its dump equals root's tree.
    EXPECT_EQ(recording->toString(), tree);
}

TEST_F(ChildContainer, VisibilityAndCullingReachTheChildren)
{
    // Its own model always counts as inside the frustum.
    class AlwaysInside : public Model
    {
    public:
        using Model::Model;
        bool isInFrustum(const KelmGeometryFrustum&) const override { return true; }
    };
    const KelmGeometryFrustum frustum(1, 90, 1, 10, Vector(1, 0, 0), Vector(0, 0, 1), Vector());
    WO* root = listed();
    WO* child = WO::New();
    WO* grandchild = WO::New();
    root->getChildren().push_back(child);
    child->getChildren().push_back(grandchild);

    // A model whose data has not arrived is outside; a hidden parent is still drawn for a child.
    EXPECT_FALSE(root->isVisibleInFrustum(frustum));
    grandchild->setModel(new AlwaysInside(grandchild), true);
    root->isVisible = false;
    // Hidden and without arrived data itself, root still passes because its grandchild's model
    // always reports inside.
    EXPECT_TRUE(root->isVisibleInFrustum(frustum));
    EXPECT_TRUE(grandchild->isVisible);

    root->hideRecursively();
    EXPECT_FALSE(child->isVisible);
    EXPECT_FALSE(grandchild->isVisible);
    // Once the grandchild is hidden too, nothing in the tree counts as inside.
    EXPECT_FALSE(root->isVisibleInFrustum(frustum));
    // Without culling everything counts as inside.
    root->useFrustumCulling = false;
    EXPECT_TRUE(root->isVisibleInFrustum(frustum));
    root->showRecursively();
    EXPECT_TRUE(root->isVisible && child->isVisible && grandchild->isVisible);
}

TEST_F(ChildContainer, DeletingAnObjectDeletesItsSubtree)
{
    WO* root = WO::New();
    WO* child = WO::New();
    WO* grandchild = WO::New();
    root->getChildren().push_back(child);
    child->getChildren().push_back(grandchild);
    child->lockWRTparent();
    const auto childAlive = child->getLifetimeSentinal();
    const auto grandchildAlive = grandchild->getLifetimeSentinal();
    EXPECT_FALSE(grandchildAlive.expired());
    // root was never listed, so the test deletes it; child and grandchild are deleted with it.
    delete static_cast<IFace*>(root);
    EXPECT_TRUE(childAlive.expired());
    EXPECT_TRUE(grandchildAlive.expired());
}

TEST_F(ChildContainer, AGUIObjectIsNoChild)
{
    WO* root = listed();
    WO* gui = test::TestGUI::New();
    // The push aborts only in the death test's child process; here gui is still unowned and
    // deleted below.
    EXPECT_DEATH((testing::sendStdoutToStderr(), root->getChildren().push_back(gui)),
                 "WOImGui must be pushed to root of worldLst, it cannot be a child WO. crashing here for your "
                 "pleasure \\(.*WorldObjectChildContainer.cpp.*\\)\n");
    delete static_cast<IFace*>(gui);
}

TEST(ChildContainerDeathTest, AContainerWithoutItsObjectEndsTheProgram)
{
    WorldObjectChildContainer loose;
    std::unique_ptr<WO> wo(WO::New());
    // loose has no parent object; stdin from nowhere lets the wait for Enter return at once.
    EXPECT_EXIT((testing::sendStdoutToStderr(), testing::readStdinFromNowhere(), loose.push_back(wo.get())),
                ::testing::ExitedWithCode(255),
                "ERROR in: void WorldObjectChildContainer::push_back\\( WO\\* child \\)...\n"
                "   WorldObjectChildContainer::parentWO is nullptr. This should be set from\n"
                "   within WO::initInstanceData\\(\\) during WO construction...\n"
                "   Press ENTER to exit...\n");
}

} // namespace
} // namespace Kelm
