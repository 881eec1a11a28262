#pragma once

#include <cstddef>
#include <vector>

namespace Kelm
{

class WO;

// The children of one world object, which owns them; the container itself never deletes one.
// Adding and removing tell the engine view's world container.
class WorldObjectChildContainer
{
public:
    // Ignores null and a child already here; a child of another parent leaves that parent first.
    void push_back(WO* child);
    // Neither deletes the object nor clears its parent pointer; false when it is not a child.
    bool erase(WO* wo);
    // Without a range check.
    WO* operator[](std::size_t index) const { return list[index]; }
    // An index at or beyond the size throws std::out_of_range.
    WO* at(std::size_t index) const { return list.at(index); }
    std::size_t size() const { return list.size(); }
    // Without deleting or notifying: for the owner once it has deleted the children.
    void clear() { list.clear(); }
    void setParentWO(WO* parent) { parentWO = parent; }

    auto begin() const { return list.begin(); }
    auto end() const { return list.end(); }

private:
    std::vector<WO*> list;
    WO* parentWO = nullptr;
};

} // namespace Kelm
