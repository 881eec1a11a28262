#pragma once

#include <cstddef>

namespace Kelm
{

// The scene's lights; the list stays empty until lights exist.
class ManagerLight
{
public:
    static void init();
    static void shutdown();
    static std::size_t getNumLights();
};

} // namespace Kelm
