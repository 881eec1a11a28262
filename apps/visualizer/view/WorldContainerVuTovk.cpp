/*
 * A world list that moves its ground-like objects to the front and draws every object in list
 * order. Each change made through push_back, erase, eraseViaWOIndex or clear sets
 * changedSinceSort. updateRenderOrder sorts only while that flag is set and the view is not in
 * glideSlopeMode, then clears it. renderWOs skips null entries and, while frustum culling is on,
 * any object outside the current view camera's frustum.
 */
#include "view/WorldContainerVuTovk.h"

#include "core/ManagerGLView.h"
#include "gl/ManagerOpenGLState.h"
#include "camera/Camera.h"
#include "scene/WO.h"
#include "scene/WORunway.h"
#include "view/GLViewVuTovk.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <iterator>

namespace Kelm
{

namespace
{
// Front places: ground, world grid, runway, editor ground, editor grid.
constexpr std::size_t frontPlaces = 5;
constexpr int glideSlopeMode = 5;

// Labels are tested before the type, so a runway labelled "Ground" takes place 0. The returned
// index is the object's slot in partitionFront's front array.
int frontPlaceOf(const WO& wo)
{
    const std::string& label = wo.getLabel();
    if (label == "World Grid")
        return 1;
    if (label == "Ground")
        return 0;
    if (label == "Editor Ground")
        return 3;
    if (label == "Editor Grid")
        return 4;
    if (dynamic_cast<const WORunway*>(&wo) != nullptr)
        return 2;
    return -1;
}
} // namespace

WorldContainerVuTovk::WorldContainerVuTovk() : WorldList(true) {}

WorldContainerVuTovk::~WorldContainerVuTovk() = default;

void WorldContainerVuTovk::updateRenderOrder(const Camera&)
{
    const auto* view = ManagerGLView::getGLViewT<GLViewVuTovk>();
    // Returning in glideSlopeMode leaves the flag set, so the sort runs on the first call after
    // the mode changes.
    if (view->modelType == glideSlopeMode || !changedSinceSort)
        return;
    fmt::print("Full sort!\n");
    partitionFront();
    // The flag is cleared even when partitionFront left a short list alone, so no sort is retried
    // until the list changes again.
    changedSinceSort = false;
}

// Lists shorter than the front are left as they are. When two objects claim one place the later
// takes it and the earlier stays among the others, so every object is kept exactly once.
void WorldContainerVuTovk::partitionFront()
{
    if (list.size() < frontPlaces)
        return;
    std::array<WO*, frontPlaces> front{};
    for (WO* wo : list)
        if (wo != nullptr)
            if (const int place = frontPlaceOf(*wo); place >= 0)
                front[static_cast<std::size_t>(place)] = wo;
    std::vector<WO*> ordered;
    ordered.reserve(list.size());
    for (WO* wo : front)
        if (wo != nullptr)
            ordered.push_back(wo);
    for (WO* wo : list)
        if (std::find(front.begin(), front.end(), wo) == front.end() || wo == nullptr)
            ordered.push_back(wo);
    list = std::move(ordered);
}

void WorldContainerVuTovk::renderWOs(const Camera& cam)
{
    const bool culling = ManagerOpenGLState::isFrustumCullingEnabled();
    const Camera* current = ManagerGLView::getGLView()->getCamera();
    for (WO* wo : list)
    {
        if (wo == nullptr)
            continue;
        // Culling tests the current view camera's frustum, while drawing uses the camera passed
        // in.
        if (culling && current != nullptr && !wo->isVisibleInFrustum(current->getCameraFrustum()))
        {
            fmt::print("Culling {}\n", wo->getLabel());
            continue;
        }
        wo->render(cam);
    }
}

void WorldContainerVuTovk::push_back(WO* wo)
{
    WorldList::push_back(wo);
    changedSinceSort = true;
}

bool WorldContainerVuTovk::erase(WO* wo)
{
    const bool erased = WorldList::erase(wo);
    // Or-ing keeps an earlier pending sort, and an erase that removed nothing leaves the flag as
    // it was.
    changedSinceSort = changedSinceSort || erased;
    return erased;
}

bool WorldContainerVuTovk::eraseViaWOIndex(std::size_t index)
{
    const bool erased = WorldList::eraseViaWOIndex(index);
    changedSinceSort = changedSinceSort || erased;
    return erased;
}

void WorldContainerVuTovk::clear()
{
    WorldList::clear();
    changedSinceSort = true;
}

} // namespace Kelm
