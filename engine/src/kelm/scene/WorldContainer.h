#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kelm
{

class Camera;
class Model;
class WO;
class WOGUIRoot;

// An ordered list of top-level world objects plus at most one GUI root, under which the single
// parentless GUI object lives instead of in the list. It never deletes the objects it lists;
// deleting it deletes only the GUI root (and with it the GUI object).
class WorldContainer
{
public:
    WorldContainer();
    virtual ~WorldContainer();

    WorldContainer(const WorldContainer&) = delete;
    WorldContainer& operator=(const WorldContainer&) = delete;

    virtual void updateRenderOrder(const Camera& cam) = 0;
    virtual std::size_t size() const;
    // Every descendant of the GUI root, not the root itself.
    virtual std::size_t getGUIObjectCount() const;
    // An index at or beyond the size throws std::out_of_range.
    virtual WO* at(std::size_t index) const;
    // -1 when absent.
    virtual int getIndexOfWO(const WO* wo) const;
    virtual int getIndexOfWORecursive(const WO* wo) const;
    virtual WOGUIRoot* getRootGUI() const;
    // Null is ignored. A parentless GUI object goes under the GUI root; a second one aborts.
    virtual void push_back(WO* wo);
    // The first entry equal to the pointer; the object is not deleted. A GUI object aborts.
    virtual bool erase(WO* wo);
    // Out of range prints why and leaves the list as it is.
    virtual bool eraseViaWOIndex(std::size_t index);
    // Deletes nothing.
    virtual void clear();
    // Only models whose data has arrived; a skipped object's children are skipped too.
    virtual void toggleModelBoundingBoxDisplay();
    virtual void toggleModelMeshBoundingBoxDisplay();
    virtual void renderWOs(const Camera& cam) = 0;
    virtual void renderGUI(const Camera& cam);
    virtual void renderHook(const Camera& cam);
    virtual void renderWOsForSelection(const Camera& cam);
    virtual std::string toString() const;
    // Empty without a GUI root.
    virtual std::string toStringGUI() const;
    // Top level only.
    virtual bool contains(const WO* wo) const;
    // Hooks for subclasses: a model whose data has arrived reports its changes to the view's container.
    virtual void onModelPositionChanged(Model* model);
    virtual void onModelDisplayMatrixChanged(Model* model);
    // A child container reports a child removed, or added below a top-level object of this container.
    virtual void onChildWORemoved(WO* removed);
    virtual void onChildWOAdded(WO* child, WO* root);
    // Top level only; null when absent.
    virtual WO* getWOByID(std::uint32_t id) const;

    // Every object checks that its model is set.
    void checkModelsAreSet();

protected:
    std::vector<WO*> list;
    WOGUIRoot* rootGUI = nullptr;

private:
    void placeUnderGUIRoot(WO* gui);

    // GUI objects that found no root to live under: deleted with the container, as the root would.
    std::vector<std::unique_ptr<WO, void (*)(WO*)>> guiWithoutRoot;
};

} // namespace Kelm
