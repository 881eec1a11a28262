#pragma once

#include "math/VectorT.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Kelm
{

// Identity of one loaded model file: its path ("/" separators) and load scale, with the number of
// instances handed out. Equality allows 0.001 per scale component while the ordering compares the
// scales exactly, so two loads at slightly different scales are two keys of an ordered map.
class ModelDataSharedID
{
public:
    ModelDataSharedID() = default;
    ModelDataSharedID(std::string path, const Vector& scale);

    // The count plays no part in comparing or hashing.
    bool operator==(const ModelDataSharedID& other) const;
    bool operator<(const ModelDataSharedID& other) const;
    std::uint64_t hash() const;

    const std::string& getPath() const { return path; }
    const Vector& getScale() const { return scale; }
    int getCount() const { return count; }
    void setCount(int c) { count = c; }

private:
    std::string path;
    Vector scale;
    std::int32_t count = 0;
};

struct ModelDataSharedIDHash
{
    std::size_t operator()(const ModelDataSharedID& id) const { return static_cast<std::size_t>(id.hash()); }
};

} // namespace Kelm
