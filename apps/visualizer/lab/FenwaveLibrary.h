#pragma once

#include <string>

namespace Kelm
{

// The ILS field-model library, loaded once per process by file name and reached only through
// its exports.
class FenwaveLibrary
{
public:
    // Runs the deck "<deckName>.dat" of the working directory and post-processes "./scratch",
    // blocking until both end. True when the run finished; the lines on standard output tell why
    // it did not.
    static bool runILSCalc(const std::string& deckName);

    // Tests point the loader at another file; the next run loads it once.
    static void useLibraryPathForTest(const std::string& path);
};

} // namespace Kelm
