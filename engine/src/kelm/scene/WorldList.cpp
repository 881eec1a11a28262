#include "scene/WorldList.h"

#include "scene/WO.h"

namespace Kelm
{

WorldList::WorldList(bool sort) : sortEnabled(sort) {}

WorldList::~WorldList() = default;

// Objects draw in list order until they carry render-order classes.
void WorldList::updateRenderOrder(const Camera&)
{
    if (!isDirty)
        return;
    renderOrder = list;
    isDirty = false;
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
        wo->render(cam);
}

} // namespace Kelm
