// C interface of the VOR field-model library. Until the run control lands,
// every entry point reports the error state.
extern "C" {

__attribute__((visibility("default"))) int VORCalc_Start(const char*, const char*) { return 3; }
__attribute__((visibility("default"))) int VORCalc_Stop() { return 0; }
__attribute__((visibility("default"))) int VORCalc_GetProgress(int* percent)
{
    if (percent != nullptr)
        *percent = 0;
    return 3;
}

}
