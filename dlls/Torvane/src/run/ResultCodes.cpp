/*
 * Maps result codes to fixed texts through a table of 23 entries indexed by the code itself.
 * resultText checks the bounds before indexing.
 */
#include "run/ResultCodes.h"

namespace torvane {

namespace {
// The spellings are the system's own, typos included.
constexpr const char* kResultTexts[kResultTextCount] = {
    "Done",
    "Could not open file.",
    "Wrong format, first line: 2",
    "Invalid input data.",
    "Insufficient memory.",
    "Run-time error 5.",
    "Run-time error 6.",
    "Run-time error 7.",
    "Run-time error 8.",
    "Negative parameter: 9.",
    "Invalid Ground Code: 10.",
    "Negative flight segments: 11",
    "Invalid flight code: 12",
    "Negative Scatterers: 13",
    "Invalid Scat Code: 14",
    "Invalid Scat Code: 15",
    "Invalid Scat Param: 16",
    "Failure to launch: 17",
    "Wrong Format Flight Seg: 18",
    "Wrong Format Scatterer: 19",
    "Wrong Format Scat Group: 20",
    "Wrong Param for iType: 21",
    "Wrong Param for iType: 22",
};
}  // namespace

const char* resultText(int code)
{
    // Negative codes, including kResultInterrupted (-1), and codes of 23 or more get the empty
    // text.
    if (code < 0 || code >= kResultTextCount)
        return "";
    return kResultTexts[code];
}

}  // namespace torvane
