/*
 * Keeps, beside the inherited list, a render order grouped by each object's renderOrderClass, with
 * class 3 sorted far to near from the camera. Any change to the contents sets a dirty flag.
 * updateRenderOrder then rebuilds the whole order, and also rebuilds when an object's class
 * differs from the one recorded at the last rebuild; otherwise it only re-sorts the class-3 range
 * in place. renderWOs draws that order, so updateRenderOrder must run first.
 */
#include "scene/WorldList.h"

#include "camera/Camera.h"
#include "gl/KelmOpenGLErrors.h"
#include "gl/ManagerOpenGLState.h"
#include "model/Model.h"
#include "scene/WO.h"

#include <map>

namespace Kelm
{

namespace
{

// Squared distance to the eye; an object without a model stands at the eye.
float distanceKey(const WO& wo, const Vector& eye)
{
    // Key 0 is the smallest, so a modelless object is drawn last among class 3.
    if (wo.getModel() == nullptr)
        return 0;
    const Vector d = wo.getPosition() - eye;
    // The squared length orders like the real distance without a square root: an object at (0,0,4)
    // seen from the origin gets 16.
    return d.dotProduct(d);
}

// Inserting an equal key places it after the existing ones, so reading far to near puts the later
// of two equally far objects first.
using FarToNear = std::multimap<float, WO*>;

void appendFarToNear(const FarToNear& byDistance, std::vector<WO*>& out)
{
    // Reverse iteration gives the largest key, the farthest object, first.
    for (auto it = byDistance.rbegin(); it != byDistance.rend(); ++it)
        out.push_back(it->second);
}

} // namespace

WorldList::WorldList(bool sort) : sortEnabled(sort) {}

WorldList::~WorldList() { renderOrder.clear(); }

void WorldList::updateRenderOrder(const Camera& cam)
{
    if (!sortEnabled)
        return;
    const Vector eye = cam.getPosition();
    // Either change makes the class-3 range boundaries from the last rebuild invalid, so only a
    // full rebuild is correct.
    if (isDirty || classesChangedSinceRebuild())
    {
        rebuildRenderOrder(eye);
        isDirty = false;
    }
    else
    {
        resortFarToNear(eye);
    }
}

void WorldList::rebuildRenderOrder(const Vector& eye)
{
    std::vector<WO*> class0;
    std::vector<WO*> class1;
    FarToNear class3;
    std::vector<WO*> other;
    std::vector<WO*> class5;
    // Each bucket keeps list order, so only class 3 is reordered; classes 2, 4, 6 and up share one
    // bucket in list order.
    for (WO* wo : list)
    {
        switch (wo->renderOrderClass)
        {
        case 0: class0.push_back(wo); break;
        case 1: class1.push_back(wo); break;
        case 3: class3.emplace(distanceKey(*wo, eye), wo); break;
        case 5: class5.push_back(wo); break;
        default: other.push_back(wo); break;
        }
    }
    renderOrder.clear();
    renderOrder.insert(renderOrder.end(), class0.begin(), class0.end());
    renderOrder.insert(renderOrder.end(), class1.begin(), class1.end());
    appendFarToNear(class3, renderOrder);
    renderOrder.insert(renderOrder.end(), other.begin(), other.end());
    renderOrder.insert(renderOrder.end(), class5.begin(), class5.end());
    // These counts mark the class-3 range for later re-sorts.
    classes01Count = class0.size() + class1.size();
    classes013Count = classes01Count + class3.size();

    sortedClasses.clear();
    for (const WO* wo : renderOrder)
        sortedClasses.push_back(wo->renderOrderClass);
}

void WorldList::resortFarToNear(const Vector& eye)
{
    FarToNear class3;
    for (std::size_t i = classes01Count; i < classes013Count; ++i)
        class3.emplace(distanceKey(*renderOrder[i], eye), renderOrder[i]);
    std::vector<WO*> sorted;
    appendFarToNear(class3, sorted);
    // Written back over the same range; every other entry keeps its position.
    std::copy(sorted.begin(), sorted.end(), renderOrder.begin() + static_cast<std::ptrdiff_t>(classes01Count));
}

bool WorldList::classesChangedSinceRebuild() const
{
    // Only a rebuild fills renderOrder and sortedClasses, and it fills both together, so their
    // lengths match here.
    for (std::size_t i = 0; i < renderOrder.size(); ++i)
        if (renderOrder[i]->renderOrderClass != sortedClasses[i])
            return true;
    return false;
}

void WorldList::push_back(WO* wo)
{
    WorldContainer::push_back(wo);
    isDirty = true;
}

bool WorldList::erase(WO* wo)
{
    const bool erased = WorldContainer::erase(wo);
    isDirty = isDirty || erased;
    return erased;
}

bool WorldList::eraseViaWOIndex(std::size_t index)
{
    const bool erased = WorldContainer::eraseViaWOIndex(index);
    isDirty = isDirty || erased;
    return erased;
}

void WorldList::clear()
{
    WorldContainer::clear();
    isDirty = true;
}

void WorldList::renderWOs(const Camera& cam)
{
    for (WO* wo : renderOrder)
    {
        if (wo != nullptr)
        {
            ManagerOpenGLState::applyGLState();
            if (!ManagerOpenGLState::isFrustumCullingEnabled() || wo->isVisibleInFrustum(cam.getCameraFrustum()))
                wo->render(cam);
        }
        // Runs for every entry, whether drawn, culled or null.
        printOpenGLErrors(999, wo);
    }
}

} // namespace Kelm
