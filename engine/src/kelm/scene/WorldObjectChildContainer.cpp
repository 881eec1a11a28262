/*
 * Holds one object's child pointers and keeps parent links and the engine view's world container
 * in step with them. push_back requires the owning object to be set. It moves a child away from an
 * earlier parent, sets its parent and reports the addition. erase removes the pointer and reports
 * the removal.
 */
#include "scene/WorldObjectChildContainer.h"

#include "core/GLView.h"
#include "core/KelmUtils.h"
#include "core/ManagerGLView.h"
#include "gui/WOImGuiAbstract.h"
#include "scene/WO.h"
#include "scene/WorldContainer.h"

#include <fmt/core.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace Kelm
{

namespace
{

WO* rootOf(WO* wo)
{
    // Follows parent links up to the object without a parent, the tree's root.
    while (wo->getParentWO() != nullptr)
        wo = wo->getParentWO();
    return wo;
}

} // namespace

void WorldObjectChildContainer::push_back(WO* child)
{
    if (parentWO == nullptr)
    {
        std::cout << "ERROR in: void WorldObjectChildContainer::push_back( WO* child )...\n"
                  << "   WorldObjectChildContainer::parentWO is nullptr. This should be set from\n"
                  << "   within WO::initInstanceData() during WO construction...\n"
                  << "   Press ENTER to exit...\n"
                  << std::flush;
        // Waits for Enter, then ends with exit(-1), which the process reports as status 255.
        std::cin.get();
        std::exit(-1);
    }
    if (child == nullptr || std::find(list.begin(), list.end(), child) != list.end())
        return;
    // Listed under two parents it would be deleted twice.
    if (WO* previous = child->getParentWO(); previous != nullptr && previous != parentWO)
        previous->getChildren().erase(child);

    child->setParentWO(parentWO);
    if (dynamic_cast<WOImGuiAbstract*>(child) != nullptr)
    {
        fmt::print("WOImGui must be pushed to root of worldLst, it cannot be a child WO. crashing here for your "
                   "pleasure ({:s})\n",
                   sourceLocationToString());
        std::fflush(stdout);
        std::abort();
    }
    list.push_back(child);

    WO* root = rootOf(child);
    WorldContainer* container = ManagerGLView::getGLView()->getWorldContainer();
    if (container == nullptr)
        std::cout << "WARNING: WorldContainer has not been fully created within GLView; newly inserted\n"
                  << "WO may not have had WorldContainer callbacks invoked...\n";
    else if (container->contains(root))
        container->onChildWOAdded(child, root);
}

bool WorldObjectChildContainer::erase(WO* wo)
{
    const auto found = std::find(list.begin(), list.end(), wo);
    if (found == list.end())
        return false;
    list.erase(found);
    // Unlike adding, removal is reported whenever the view has a container, whether or not the
    // tree's root is listed there.
    if (WorldContainer* container = ManagerGLView::getGLView()->getWorldContainer())
        container->onChildWORemoved(wo);
    return true;
}

} // namespace Kelm
