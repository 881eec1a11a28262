#include "scene/WorldContainer.h"

#include "gl/ManagerOpenGLState.h"
#include "gui/WOGUIRoot.h"

#include <algorithm>
#include <stdexcept>

namespace Kelm
{

WorldContainer::~WorldContainer() { delete static_cast<IFace*>(rootGUI); }

std::size_t WorldContainer::size() const { return list.size(); }

WO* WorldContainer::at(std::size_t index) const { return list.at(index); }

int WorldContainer::getIndexOfWO(const WO* wo) const
{
    const auto found = std::find(list.begin(), list.end(), wo);
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

WOGUIRoot* WorldContainer::getRootGUI() const { return rootGUI; }

void WorldContainer::push_back(WO* wo)
{
    if (wo != nullptr)
        list.push_back(wo);
}

bool WorldContainer::erase(WO* wo)
{
    const int index = getIndexOfWO(wo);
    return index >= 0 && eraseViaWOIndex(static_cast<std::size_t>(index));
}

bool WorldContainer::eraseViaWOIndex(std::size_t index)
{
    if (index >= list.size())
        return false;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

void WorldContainer::clear() { list.clear(); }

void WorldContainer::renderGUI(const Camera& cam)
{
    ManagerOpenGLState::applyGLState();
    if (rootGUI != nullptr)
        rootGUI->render(cam);
}

void WorldContainer::renderWOsForSelection(const Camera& cam)
{
    for (WO* wo : list)
        wo->renderSelection(cam);
}

bool WorldContainer::contains(const WO* wo) const { return getIndexOfWO(wo) >= 0; }

void WorldContainer::onModelPositionChanged(Model*) {}

void WorldContainer::onModelDisplayMatrixChanged(Model*) {}

WO* WorldContainer::getWOByID(std::uint32_t id) const
{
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
