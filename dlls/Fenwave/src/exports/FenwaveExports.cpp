// C interface of the ILS field-model library. Until the run control lands,
// every entry point reports the error state.
extern "C" {

__attribute__((visibility("default"))) int ILSCalc_Start(const char*, const char*, const char*, bool) { return 3; }
__attribute__((visibility("default"))) int ILSCalc_Stop() { return 0; }
__attribute__((visibility("default"))) int ILSCalc_GetProgress(int* percent)
{
    if (percent != nullptr)
        *percent = 0;
    return 3;
}

}
