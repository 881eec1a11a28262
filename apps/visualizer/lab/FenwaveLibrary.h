#pragma once

#include <functional>
#include <string>

namespace Kelm
{

// The ILS field-model library, loaded once per process by file name and reached only through
// its exports.
class FenwaveLibrary
{
public:
    // Asked now and then while a run or its post-processing goes on: true asks them to end early.
    using QuitCheck = std::function<bool()>;

    // Runs the deck "<deckName>.dat" of the working directory and post-processes "./scratch",
    // blocking until both end. True when the run finished; the lines on standard output tell why
    // it did not. A quit request stops the run, or leaves the post-processing to end with the
    // program, and returns within about two seconds.
    static bool runILSCalc(const std::string& deckName, const QuitCheck& quitRequested = {});

    // Tests point the loader at another file; the next run loads it once.
    static void useLibraryPathForTest(const std::string& path);
};

} // namespace Kelm
