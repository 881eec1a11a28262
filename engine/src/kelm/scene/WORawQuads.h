#pragma once

#include "gl/kelmColor4ub.h"
#include "scene/WO.h"

#include <cstdint>
#include <vector>

namespace Kelm
{

// Quads of four corners each (twelve floats per quad), in per-corner colours or without.
class WORawQuads : public WO
{
public:
    static WORawQuads* New(const float* corners, std::uint32_t quadCount);
    static WORawQuads* New(const float* corners, std::uint32_t quadCount, const std::vector<kelmColor4ub>* colors);

protected:
    WORawQuads() = default;
    using WO::onCreate;
    virtual void onCreate(const float* corners, std::uint32_t quadCount, const std::vector<kelmColor4ub>* colors);
    virtual void onCreate(const float* corners, std::uint32_t quadCount);
};

} // namespace Kelm
