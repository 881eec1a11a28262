#pragma once

#include <string>

namespace Kelm
{

// The texture cache; it holds no textures yet.
class ManagerTex
{
public:
    static void init();
    // Main thread: runs the completions of finished loads; returns how many ran.
    static int completeAsyncLoads();
    static void shutdown();
    static std::string toString();

private:
    ManagerTex();
    static ManagerTex& get();
};

} // namespace Kelm
