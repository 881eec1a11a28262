#pragma once

#include "scene/WorldContainer.h"

namespace Kelm
{

// A world container that also keeps the order in which its objects are drawn.
class WorldList : public WorldContainer
{
public:
    explicit WorldList(bool sortEnabled = true);
    ~WorldList() override;

    void updateRenderOrder(const Camera& cam) override;
    void push_back(WO* wo) override;
    bool erase(WO* wo) override;
    bool eraseViaWOIndex(std::size_t index) override;
    void clear() override;
    void renderWOs(const Camera& cam) override;

private:
    bool isDirty = true;
    bool sortEnabled = true;
    std::vector<WO*> renderOrder;
};

} // namespace Kelm
