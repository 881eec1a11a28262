#pragma once

#include "scene/WorldList.h"

namespace Kelm
{

// The application view's world list: drawn in list order, with the grounds, the world grid, the
// runway and the editor grid moved to the front whenever the list has changed.
class WorldContainerVuTovk : public WorldList
{
public:
    WorldContainerVuTovk();
    ~WorldContainerVuTovk() override;

    // The front order; every other object keeps its order behind them.
    void updateRenderOrder(const Camera& cam) override;
    void renderWOs(const Camera& cam) override;

    void push_back(WO* wo) override;
    bool erase(WO* wo) override;
    bool eraseViaWOIndex(std::size_t index) override;
    void clear() override;

    bool isSortPending() const { return changedSinceSort; }

private:
    // Objects classified first, the others after them in their order; a missing class leaves no hole.
    void partitionFront();

    bool changedSinceSort = true;
};

} // namespace Kelm
