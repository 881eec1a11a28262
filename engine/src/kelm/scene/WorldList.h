#pragma once

#include "math/VectorT.h"
#include "scene/WorldContainer.h"

namespace Kelm
{

// A world container that also keeps the order in which its objects are drawn: classes 0 and 1,
// then class 3 far to near from the camera, then every other class, then class 5. The order is
// rebuilt after the contents (or an object's class) changed; otherwise only the class-3 range is
// re-sorted.
class WorldList : public WorldContainer
{
public:
    // Without sorting the render order is never filled, so nothing is drawn.
    explicit WorldList(bool sortEnabled = true);
    ~WorldList() override;

    void updateRenderOrder(const Camera& cam) override;
    // Also null makes the next update rebuild.
    void push_back(WO* wo) override;
    bool erase(WO* wo) override;
    bool eraseViaWOIndex(std::size_t index) override;
    void clear() override;
    void renderWOs(const Camera& cam) override;

    const std::vector<WO*>& getRenderOrder() const { return renderOrder; }

private:
    void rebuildRenderOrder(const Vector& eye);
    void resortFarToNear(const Vector& eye);
    bool classesChangedSinceRebuild() const;

    bool isDirty = true;
    // The class-3 range of the render order is [classes01Count, classes013Count).
    std::size_t classes01Count = 0;
    std::size_t classes013Count = 0;
    bool sortEnabled = true;
    std::vector<WO*> renderOrder;
    // Each entry's class when the order was built.
    std::vector<std::uint8_t> sortedClasses;
};

} // namespace Kelm
