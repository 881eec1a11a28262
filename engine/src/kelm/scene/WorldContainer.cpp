/*
 * Keeps the top-level world objects in insertion order and sends the single parentless GUI object
 * to a separately created GUI root instead of the list. Adding and removing only move pointers,
 * since erase and clear never delete. The destructor deletes the GUI root, and GUI objects that
 * got no root are held with a deleter so they also die with the container. Lookups, dumps,
 * bounding-box toggles and selection rendering walk the list. The model and child hooks are empty
 * for subclasses to override, and render ordering and drawing are left to subclasses.
 */
#include "scene/WorldContainer.h"

#include "camera/Camera.h"
#include "core/KelmUtils.h"
#include "gl/KelmOpenGLErrors.h"
#include "gl/ManagerOpenGLState.h"
#include "gui/WOGUIRoot.h"
#include "gui/WOImGuiAbstract.h"
#include "model/Model.h"
#include "model/ModelDataShared.h"
#include "model/ModelMesh.h"
#include "scene/WO.h"

#include <fmt/core.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>

namespace Kelm
{

namespace
{

// Any object deriving from WOImGuiAbstract counts as GUI, whatever its own class.
bool isGUIObject(const WO* wo) { return dynamic_cast<const WOImGuiAbstract*>(wo) != nullptr; }

// Counts every node below the given one but not the node itself: a root with two children, one of
// which has a child, gives 1 + (1 + 1) = 3.
std::size_t countDescendants(const WO& wo)
{
    std::size_t count = 0;
    for (const WO* child : wo.getChildren())
        count += 1 + countDescendants(*child);
    return count;
}

// True only when a model exists and its shared data pointer is set, which is how these helpers
// tell that the data has arrived.
bool hasArrivedModelData(const WO* wo) { return wo->getModel() != nullptr && wo->getModel()->getModelDataShared(); }

// Returns before touching the flag or the children, so a whole subtree below an object without
// arrived data keeps its flags.
void toggleBoundingBoxes(WO* wo)
{
    if (wo == nullptr || !hasArrivedModelData(wo))
        return;
    wo->getModel()->showBoundingBox = !wo->getModel()->showBoundingBox;
    for (WO* child : wo->getChildren())
        toggleBoundingBoxes(child);
}

// Unlike the model flag, the recursion goes on below an object whose data has not arrived.
void toggleMeshBoundingBoxes(WO* wo)
{
    if (wo == nullptr)
        return;
    if (hasArrivedModelData(wo))
        for (ModelMesh* mesh : wo->getModel()->getModelDataShared()->getMeshes())
            mesh->showBoundingBox = !mesh->showBoundingBox;
    for (WO* child : wo->getChildren())
        toggleMeshBoundingBoxes(child);
}

// Deletes through IFace as the destructor does for the GUI root; serves as the deleter of
// guiWithoutRoot.
void deleteThroughIFace(WO* wo) { delete static_cast<IFace*>(wo); }

} // namespace

WorldContainer::WorldContainer() = default;

WorldContainer::~WorldContainer() { delete static_cast<IFace*>(rootGUI); }

std::size_t WorldContainer::size() const { return list.size(); }

// Zero without a root; with one, the root itself is not counted.
std::size_t WorldContainer::getGUIObjectCount() const { return rootGUI != nullptr ? countDescendants(*rootGUI) : 0; }

WO* WorldContainer::at(std::size_t index) const { return list.at(index); }

int WorldContainer::getIndexOfWO(const WO* wo) const
{
    const auto found = std::find(list.begin(), list.end(), wo);
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

int WorldContainer::getIndexOfWORecursive(const WO*) const
{
    std::cout << "WARNING: int Kelm::WorldContainer::getIndexOfWORecursive( WO* wo )...\n"
              << "   Not Yet Implemented... Returning -1...\n\n";
    return -1;
}

WOGUIRoot* WorldContainer::getRootGUI() const { return rootGUI; }

void WorldContainer::push_back(WO* wo)
{
    if (wo == nullptr)
        return;
    // Only a parentless GUI object is diverted; a GUI object that already has a parent is listed
    // like any other object.
    if (wo->getParentWO() == nullptr && isGUIObject(wo))
        placeUnderGUIRoot(wo);
    else
        list.push_back(wo);
}

void WorldContainer::placeUnderGUIRoot(WO* gui)
{
    // A root exists only after a first GUI object was placed, so only then does a second one
    // abort; while frame buffers are unsupported rootGUI stays null and each further GUI object is
    // kept aside instead.
    if (rootGUI != nullptr)
    {
        fmt::print("Should only ever have ONE WOImGui... One has already been created and set in this container.\n "
                   "Correct this logic in your code... aborting for good measure ;)... {:s}\n",
                   sourceLocationToString());
        // abort does not flush stdio buffers, so the message is pushed out first.
        std::fflush(stdout);
        std::abort();
    }
    if (!ManagerOpenGLState::isFBOSupported())
    {
        fmt::print("ERROR: null rootGUI but trying to add ImGui... Need to fix logic here  {:s}\n",
                   sourceLocationToString());
        // With no root to own it, the object is held here until the container is destroyed.
        guiWithoutRoot.emplace_back(gui, deleteThroughIFace);
        return;
    }
    // The root is never put in the list, so size() does not count it.
    rootGUI = WOGUIRoot::New();
    rootGUI->isVisible = true;
    rootGUI->setLabel("Root WOGUI, internal worldList container for all WOGUI objects created by user...");
    rootGUI->setWOImGui(static_cast<WOImGuiAbstract*>(gui));
    std::cout << "Created rootGUI and set sole instance of WOImGuiAbstract...\n";
}

bool WorldContainer::erase(WO* wo)
{
    if (wo == nullptr)
        return false;
    // Checked before the search, so any GUI object aborts even when it is not in the list.
    if (isGUIObject(wo))
    {
        fmt::print("ERROR: {:s}: A WOImGui lives under the GUI root and must not be erased from a WorldContainer... "
                   "aborting...\n",
                   sourceLocationToString());
        std::fflush(stdout);
        std::abort();
    }
    const auto found = std::find(list.begin(), list.end(), wo);
    if (found == list.end())
        return false;
    // Only the first entry equal to the pointer goes; the object itself stays alive.
    list.erase(found);
    return true;
}

bool WorldContainer::eraseViaWOIndex(std::size_t index)
{
    // An index equal to the size is refused too: with size 1, index 1 returns false.
    if (index >= list.size())
    {
        std::cout << "ERROR: User invoked WorldContainer::eraseViaWOIndex( size_t index )\n"
                  << "   with index of " << index << "; however, size of WorldContainer is " << list.size() << ".\n"
                  << "   User attempted to access index out of bounds of WorldContainer...\n"
                  << "   eraseViaWOIndex is returning false...\n"
                  << "   Continuing normally...\n";
        return false;
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

void WorldContainer::clear() { list.clear(); }

void WorldContainer::toggleModelBoundingBoxDisplay()
{
    for (WO* wo : list)
        toggleBoundingBoxes(wo);
}

void WorldContainer::toggleModelMeshBoundingBoxDisplay()
{
    for (WO* wo : list)
        toggleMeshBoundingBoxes(wo);
}

void WorldContainer::renderGUI(const Camera& cam)
{
    ManagerOpenGLState::applyGLState();
    if (rootGUI != nullptr)
        rootGUI->render(cam);
}

void WorldContainer::renderHook(const Camera&) {}

void WorldContainer::renderWOsForSelection(const Camera& cam)
{
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        WO* wo = list[i];
        // The GL state is reapplied before each object so what one draw left behind does not carry
        // over; the error check then runs for every object, culled or not, tagged with its list
        // index.
        ManagerOpenGLState::applyGLState();
        if (!ManagerOpenGLState::isFrustumCullingEnabled() || wo->isVisibleInFrustum(cam.getCameraFrustum()))
            wo->renderSelection(cam);
        printOpenGLErrors(static_cast<int>(i), wo);
    }
}

std::string WorldContainer::toString() const
{
    std::string text;
    // Each top-level object writes its own subtree at indent 0, in list order.
    for (const WO* wo : list)
        text += wo->toStringWithChildren(0);
    return text;
}

std::string WorldContainer::toStringGUI() const { return rootGUI != nullptr ? rootGUI->toStringWithChildren(0) : ""; }

bool WorldContainer::contains(const WO* wo) const { return getIndexOfWO(wo) >= 0; }

// These four hooks do nothing here; subclasses override them to react to model and child changes.
void WorldContainer::onModelPositionChanged(Model*) {}

void WorldContainer::onModelDisplayMatrixChanged(Model*) {}

void WorldContainer::onChildWORemoved(WO*) {}

void WorldContainer::onChildWOAdded(WO*, WO*) {}

WO* WorldContainer::getWOByID(std::uint32_t id) const
{
    // Linear search in list order; the first object with the id wins and children are never
    // searched.
    for (std::size_t i = 0; i < size(); ++i)
        if (at(i)->getID() == id)
            return at(i);
    return nullptr;
}

void WorldContainer::checkModelsAreSet()
{
    for (std::size_t i = 0; i < size(); ++i)
        at(i)->checkModelIsSet();
}

} // namespace Kelm
