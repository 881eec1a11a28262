#pragma once

namespace Kelm
{

// Master copies of loaded model data and the asynchronous loader; no loads exist yet.
class ManagerModelMultiplicity
{
public:
    static void init();
    static bool isUsingVBOs();
    // Main thread: finishes the loads whose parsing is done; returns how many.
    static int completeAsyncLoads();
    static void shutdown();
};

} // namespace Kelm
