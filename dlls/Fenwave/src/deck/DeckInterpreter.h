#pragma once
// Runs a deck command by command: counts the scatterers for the progress,
// enforces the command order and ends at EN, at an error or at a stop request.
#include "deck/CommandSet.h"
#include "run/RunState.h"

namespace fenwave {

class DeckInterpreter {
public:
    DeckInterpreter(CommandContext& context, CommandSet& commands, RunState& state)
        : context_(context), commands_(commands), state_(state) {}

    // True when the deck ended with a successful EN.
    bool run();

    int scattererCount() const { return scattererCount_; }
    // True when the run ended on a stop request, with its listing line; a
    // request that came after the run had failed or finished leaves it false.
    bool wasInterrupted() const { return interrupted_; }

private:
    enum class Step { Continue, Success, Failure, Interrupted };

    void countScatterers();
    bool runCommands();
    // Ends the run on the stop request with its listing line.
    bool interrupted();
    Step stepAfter(int rc);
    Step execute(const std::string& code, const DeckLine& line);
    bool orderAllows(const std::string& code);
    Step runTrack(const DeckLine& line);
    Step runScatterer(bool plate);
    void advanceProgress(double newBase);

    CommandContext& context_;
    CommandSet& commands_;
    RunState& state_;

    bool sySeen_ = false;
    bool arraySeen_ = false;   // CO or CL
    bool fpSeen_ = false;
    bool interrupted_ = false;
    int movingFlag_ = 0;
    int plateIndex_ = 0;
    int wireIndex_ = 0;
    int scattererCount_ = 0;
    double progressStep_ = 100.0;
    double progressBase_ = 0.0;
};

} // namespace fenwave
