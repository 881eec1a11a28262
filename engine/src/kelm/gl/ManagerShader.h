#pragma once

namespace Kelm
{

// Owner of the shared shader programs; no programs are built yet.
class ManagerShader
{
public:
    static void init();
    static void init_from_GLContext_Owning_Thread();
    static void shutdown();
};

} // namespace Kelm
