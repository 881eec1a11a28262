#include "scene/WorldList.h"

#include "camera/CameraStandardEZNav.h"
#include "core/KelmGLTestSupport.h"
#include "core/KelmTestSupport.h"
#include "core/SceneTestSupport.h"
#include "core/StdoutToStderr.h"
#include "gui/WOGUIRoot.h"
#include "model/Model.h"
#include "scene/WO.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kelm
{
namespace
{

// Writes its label into a shared log when drawn; never culled, so the order alone decides.
class LoggedWO : public WO
{
public:
    static LoggedWO* New(std::string* log, const std::string& label, std::uint8_t renderClass, const Vector& position)
    {
        auto* wo = new LoggedWO();
        wo->onCreate();
        wo->log = log;
        wo->setLabel(label);
        wo->renderOrderClass = renderClass;
        wo->setPosition(position);
        wo->useFrustumCulling = false;
        return wo;
    }
    void render(const Camera&) override { *log += getLabel(); }

private:
    std::string* log = nullptr;
};

using GUI = test::TestGUI;

// A camera at the origin; the lists take its position as the eye.
class WorldLists : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (WO* wo : owned)
            delete static_cast<IFace*>(wo);
    }

    WO* add(WorldList& list, const std::string& label, std::uint8_t renderClass, const Vector& position)
    {
        WO* wo = LoggedWO::New(&log, label, renderClass, position);
        owned.push_back(wo);
        list.push_back(wo);
        return wo;
    }
    std::string drawn(WorldList& list)
    {
        log.clear();
        list.updateRenderOrder(*cam);
        list.renderWOs(*cam);
        return log;
    }

    std::unique_ptr<Camera> cam{new CameraStandardEZNav(nullptr, nullptr)};
    std::string log;
    std::vector<WO*> owned;
};

TEST_F(WorldLists, DrawOrderIsClassesZeroOneThreeFarToNearOtherFive)
{
    WorldList list;
    add(list, "f", 5, {0, 0, 0});
    add(list, "n", 3, {1, 0, 0});
    add(list, "o", 2, {0, 0, 0});
    add(list, "b", 1, {0, 0, 0});
    add(list, "F", 3, {0, 9, 0});
    add(list, "a", 0, {0, 0, 0});
    add(list, "p", 4, {0, 0, 0});
    add(list, "m", 3, {0, 0, 4});
    add(list, "A", 0, {0, 0, 0});
    // Classes 0 and 1 and the other classes keep list order; class 3 by distance 9, 4, 1.
    EXPECT_EQ(drawn(list), "aAbFmnopf");

    // Objects without a model stand at the eye: last of class 3.
    WO* modelless = add(list, "z", 3, {50, 0, 0});
    delete modelless->getModel();
    modelless->setModel(nullptr, false);
    EXPECT_EQ(drawn(list), "aAbFmnzopf");
}

TEST_F(WorldLists, WithoutChangesOnlyClassThreeIsResorted)
{
    WorldList list;
    WO* a = add(list, "a", 0, {0, 0, 0});
    WO* x = add(list, "x", 3, {1, 0, 0});
    WO* y = add(list, "y", 3, {2, 0, 0});
    add(list, "o", 7, {0, 0, 0});
    EXPECT_EQ(drawn(list), "ayxo");
    // Moving objects changes nothing in the list, so only the class-3 range is sorted again.
    x->setPosition(5, 0, 0);
    a->setPosition(9, 9, 9);
    EXPECT_EQ(drawn(list), "axyo");
    // Equally far, the later of the two is drawn first, so they swap at every re-sort.
    y->setPosition(0, 5, 0);
    EXPECT_EQ(drawn(list), "ayxo");
    EXPECT_EQ(drawn(list), "axyo");
    EXPECT_EQ(drawn(list), "ayxo");
}

TEST_F(WorldLists, AChangedClassOrContentRebuildsTheOrder)
{
    WorldList list;
    add(list, "a", 0, {0, 0, 0});
    WO* x = add(list, "x", 3, {1, 0, 0});
    WO* y = add(list, "y", 3, {2, 0, 0});
    WO* o = add(list, "o", 6, {0, 0, 0});
    EXPECT_EQ(drawn(list), "ayxo");
    // A class changed behind the list's back: rebuilt, not sorted into the old ranges.
    y->renderOrderClass = 5;
    o->renderOrderClass = 3;
    o->setPosition(4, 0, 0);
    EXPECT_EQ(drawn(list), "aoxy");
    EXPECT_TRUE(list.erase(x));
    EXPECT_FALSE(list.erase(x));
    EXPECT_EQ(drawn(list), "aoy");
    EXPECT_TRUE(list.eraseViaWOIndex(0));
    EXPECT_EQ(drawn(list), "oy");
    // A null push changes nothing in the list but still rebuilds.
    list.push_back(nullptr);
    EXPECT_EQ(list.size(), 2u);
    list.clear();
    EXPECT_EQ(drawn(list), "");
}

TEST_F(WorldLists, WithoutSortingNothingIsDrawn)
{
    WorldList unsorted(false);
    add(unsorted, "a", 3, {1, 0, 0});
    EXPECT_EQ(drawn(unsorted), "");
    EXPECT_TRUE(unsorted.getRenderOrder().empty());
}

TEST_F(WorldLists, CulledObjectsAreLeftOut)
{
    WorldList list;
    add(list, "a", 3, {1, 0, 0});
    WO* culled = add(list, "c", 3, {2, 0, 0});
    // A model whose data has not arrived is outside every frustum.
    culled->useFrustumCulling = true;
    EXPECT_EQ(drawn(list), "a");
}

TEST_F(WorldLists, LookupsSeeTheTopLevelOnly)
{
    WorldList list;
    WO* top = add(list, "t", 3, {0, 0, 0});
    WO* other = add(list, "u", 3, {0, 0, 0});
    EXPECT_EQ(list.getWOByID(other->getID()), other);
    EXPECT_EQ(list.getIndexOfWO(other), 1);
    EXPECT_EQ(list.at(0), top);
    EXPECT_THROW((void)list.at(2), std::out_of_range);
    EXPECT_EQ(list.getWOByID(0), nullptr);

    // Children are found by neither lookup (a view lets the child container report).
    auto view = test::SceneTestView::New();
    WO* child = WO::New();
    top->getChildren().push_back(child);
    EXPECT_FALSE(list.contains(child));
    EXPECT_EQ(list.getWOByID(child->getID()), nullptr);
    EXPECT_EQ(list.getIndexOfWO(child), -1);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(list.getIndexOfWORecursive(child), -1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "WARNING: int Kelm::WorldContainer::getIndexOfWORecursive( WO* wo )...\n"
              "   Not Yet Implemented... Returning -1...\n\n");
}

TEST_F(WorldLists, OutOfRangeEraseByIndexSaysWhyAndKeepsTheList)
{
    WorldList list;
    add(list, "a", 3, {0, 0, 0});
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(list.eraseViaWOIndex(1));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "ERROR: User invoked WorldContainer::eraseViaWOIndex( size_t index )\n"
              "   with index of 1; however, size of WorldContainer is 1.\n"
              "   User attempted to access index out of bounds of WorldContainer...\n"
              "   eraseViaWOIndex is returning false...\n"
              "   Continuing normally...\n");
    EXPECT_EQ(list.size(), 1u);
}

TEST_F(WorldLists, BoundingBoxesToggleOnlyOnArrivedModelData)
{
    WorldList list;
    WO* wo = add(list, "a", 3, {0, 0, 0});
    list.toggleModelBoundingBoxDisplay();
    list.toggleModelMeshBoundingBoxDisplay();
    EXPECT_FALSE(wo->getModel()->showBoundingBox);
}

TEST_F(WorldLists, TheContainerDeletesItsGUIButNoneOfItsObjects)
{
    // Windowless there are no frame buffers, so no GUI root can be made: the object stays out of
    // the list and is deleted with the container, as the root would have deleted it.
    GUI* gui = GUI::New();
    const auto guiAlive = gui->getLifetimeSentinal();
    std::weak_ptr<WO_Lifetime_Sentinal> listedAlive;
    {
        WorldList list;
        listedAlive = add(list, "a", 3, {0, 0, 0})->getLifetimeSentinal();
        ::testing::internal::CaptureStdout();
        list.push_back(gui);
        EXPECT_NE(::testing::internal::GetCapturedStdout().find(
                      "ERROR: null rootGUI but trying to add ImGui... Need to fix logic here  "),
                  std::string::npos);
        EXPECT_EQ(list.size(), 1u);
        EXPECT_EQ(list.getRootGUI(), nullptr);
        EXPECT_EQ(list.getGUIObjectCount(), 0u);
        EXPECT_EQ(list.toStringGUI(), "");
        EXPECT_DEATH((testing::sendStdoutToStderr(), list.erase(gui)),
                     "ERROR: .*WorldContainer.cpp.*: A WOImGui lives under the GUI root");
    }
    EXPECT_TRUE(guiAlive.expired());
    EXPECT_FALSE(listedAlive.expired());
}

TEST(WorldListsWithWindow, OneGUIRootHoldsTheGUIAndASecondAborts)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (run under Xvfb)";
    const auto child = test::runInFreshProcess([] {
        // A GUI root needs frame buffers, which need a window.
        test::keepMesaDriverLoaded();
        auto view = test::SceneTestView::New({"{createwindow=1}", "{SDL_GL_MULTISAMPLESAMPLES=0}", "{width=64}",
                                              "{height=64}", "{sharedmultimediapath=" + test::engineDataPath() + "}"});
        WorldList list;
        GUI* gui = GUI::New();
        const auto guiAlive = gui->getLifetimeSentinal();
        list.push_back(gui);
        WOGUIRoot* root = list.getRootGUI();
        if (root == nullptr)
            return 1;
        std::cout << "root " << (root != nullptr) << " holds " << (root->getWOImGui() == gui) << " listed "
                  << list.size() << " class " << int(root->renderOrderClass) << "\n";
        std::cout << "gui text matches " << (list.toStringGUI() == root->toStringWithChildren(0)) << "\n";
        list.push_back(GUI::New());
        return 0;
    });
    EXPECT_EQ(child.exitStatus, 128 + SIGABRT) << child.output;
    EXPECT_NE(child.output.find("Creating GUI Root\nGUI Root created\n"
                                "Created rootGUI and set sole instance of WOImGuiAbstract...\n"),
              std::string::npos)
        << child.output;
    EXPECT_NE(child.output.find("root 1 holds 1 listed 0 class 4\ngui text matches 1\n"), std::string::npos)
        << child.output;
    EXPECT_NE(child.output.find("Should only ever have ONE WOImGui... One has already been created and set in this "
                                "container.\n Correct this logic in your code... aborting for good measure ;)... "),
              std::string::npos)
        << child.output;
}

} // namespace
} // namespace Kelm
