// C interface of the VOR field-model library.
#include "run/RunState.h"

#include <fstream>
#include <iostream>

namespace {

// The trace log lives from the library's load to its unload, in the
// process's working directory.
struct Library {
    std::ofstream traceLog{"dll.out", std::ios::out | std::ios::trunc};
    torvane::RunState run{traceLog.is_open() ? &traceLog : nullptr, std::cout};
};

Library library;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int VORCalc_Start(const char* name, const char* directory)
{
    return library.run.start(name, directory);
}

__attribute__((visibility("default"))) void VORCalc_Stop()
{
    library.run.stop();
}

__attribute__((visibility("default"))) int VORCalc_GetProgress(int* percent)
{
    return library.run.progress(percent);
}

}
