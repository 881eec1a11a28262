#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kelm
{

class Camera;
class Model;
class WO;
class WOGUIRoot;

// An ordered list of top-level world objects plus the GUI root. It never deletes the objects it
// lists; deleting it deletes only the GUI root.
class WorldContainer
{
public:
    WorldContainer() = default;
    virtual ~WorldContainer();

    WorldContainer(const WorldContainer&) = delete;
    WorldContainer& operator=(const WorldContainer&) = delete;

    virtual void updateRenderOrder(const Camera& cam) = 0;
    virtual std::size_t size() const;
    // An index at or beyond the size throws std::out_of_range.
    virtual WO* at(std::size_t index) const;
    virtual int getIndexOfWO(const WO* wo) const;
    virtual WOGUIRoot* getRootGUI() const;
    // Null is ignored.
    virtual void push_back(WO* wo);
    virtual bool erase(WO* wo);
    virtual bool eraseViaWOIndex(std::size_t index);
    virtual void clear();
    virtual void renderWOs(const Camera& cam) = 0;
    virtual void renderGUI(const Camera& cam);
    virtual void renderWOsForSelection(const Camera& cam);
    virtual bool contains(const WO* wo) const;
    // Hooks for subclasses: a model whose data has arrived reports its changes to the view's container.
    virtual void onModelPositionChanged(Model* model);
    virtual void onModelDisplayMatrixChanged(Model* model);
    virtual WO* getWOByID(std::uint32_t id) const;

    // Every object checks that its model is set.
    void checkModelsAreSet();

protected:
    std::vector<WO*> list;
    WOGUIRoot* rootGUI = nullptr;
};

} // namespace Kelm
