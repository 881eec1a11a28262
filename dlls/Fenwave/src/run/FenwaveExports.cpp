// C interface of the ILS field-model library.
#include "run/RunControl.h"

extern "C" {

// The unnamed bool is accepted and ignored; all three exports act on the one module-wide
// RunControl.
__attribute__((visibility("default"))) int ILSCalc_Start(const char* runName, const char* inputDirectory,
                                                         const char* outputDirectory, bool)
{
    return fenwave::moduleRunControl().start(runName, inputDirectory, outputDirectory);
}

__attribute__((visibility("default"))) int ILSCalc_Stop()
{
    return fenwave::moduleRunControl().stop();
}

// Returns the state code and, when percent is non-null, the percent shown for that state.
__attribute__((visibility("default"))) int ILSCalc_GetProgress(int* percent)
{
    return fenwave::moduleRunControl().progress(percent);
}

}
