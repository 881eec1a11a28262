/*
 * Drives one run. A first pass over the deck counts the scatterers for the progress steps. The
 * deck is then read from its start one command at a time, and each command is checked against the
 * order rules held in the seen flags before it goes to the command set. The run ends at a
 * successful EN, the first error, the end of the deck or a stop request, and the command set's
 * endRun is called after each of these endings. The percentage starts at 0, goes to half a step
 * after FP and rises one step after each SP or SW.
 */
#include "deck/DeckInterpreter.h"

#include "deck/TextScanner.h"

#include <cstdio>
#include <exception>

namespace fenwave {

void DeckInterpreter::countScatterers()
{
    // Only SP and SW lines before the first EN count, in any letter case. The deck is rewound
    // afterwards so the run starts at its first line.
    scattererCount_ = 0;
    DeckLine line;
    context_.deck.seek(0);
    while (context_.deck.next(line)) {
        const std::string code = upperCase(instructionCode(line.text));
        if (code == "SP" || code == "SW")
            ++scattererCount_;
        else if (code == "EN")
            break;
    }
    context_.deck.seek(0);
    // The extra step leaves room before the first scatterer and after the last one. With 3
    // scatterers the step is 25, so FP gives 12.5 and the three scatterers end at 37.5, 62.5 and
    // 87.5. With none, the step is 100.
    progressStep_ = 100.0 / (scattererCount_ + 1);
    progressBase_ = 0.0;
}

bool DeckInterpreter::run()
{
    // Commands see the same stop flag through context_.stopRequested().
    context_.stopRequest = &state_.stopRequested;
    commands_.beginRun(context_.scratchDirectory);
    countScatterers();
    bool success = false;
    // Nothing thrown by a command leaves the run: it ends in error, with its
    // stores released and the host program alive.
    try {
        success = runCommands();
    } catch (const std::exception& e) {
        context_.listing.print("ERROR! The run failed: %s.\n", e.what());
    } catch (...) {
        context_.listing.print("ERROR! The run failed.\n");
    }
    commands_.endRun();
    return success;
}

bool DeckInterpreter::runCommands()
{
    DeckLine line;
    for (;;) {
        // The stop request is checked here only between commands. A command ends the run as
        // interrupted only by returning kCommandInterrupted.
        if (state_.stopRequested.load())
            return interrupted();
        if (!context_.deck.next(line)) {
            context_.listing.print("ERROR! Unexpected end of input file.\n");
            return false;
        }
        const std::string code = instructionCode(line.text);
        // The code keeps its case as written for error messages, while execute matches on the
        // upper-case form.
        context_.code = code;
        const Step step = execute(upperCase(code), line);
        if (step == Step::Interrupted)
            return interrupted();
        if (step != Step::Continue)
            return step == Step::Success;
    }
}

bool DeckInterpreter::interrupted()
{
    interrupted_ = true;
    context_.listing.print("Calculation interrupted.\n");
    return false;
}

DeckInterpreter::Step DeckInterpreter::stepAfter(int rc)
{
    // A command that fails with any other nonzero code is a failure, even when a stop request has
    // arrived in the meantime.
    if (rc == kCommandInterrupted)
        return Step::Interrupted;
    return rc == 0 ? Step::Continue : Step::Failure;
}

bool DeckInterpreter::orderAllows(const std::string& code)
{
    const char* name = code.c_str();
    // SY must come before every command that reaches this check. A CL also needs capture flag 1,
    // and a CO needs nothing more.
    if (!sySeen_) {
        context_.listing.print("ERROR! SY command must be input before %s command.\n", name);
        return false;
    }
    if (code == "CL") {
        if (commands_.captureFlag() != 1) {
            context_.listing.print("ERROR! CL command encountered in self-clearing array.\n");
            return false;
        }
        return true;
    }
    if (code == "CO")
        return true;
    if (!arraySeen_) {
        context_.listing.print("ERROR! CO or CL command must be input before %s command.\n", name);
        return false;
    }
    // FP itself needs only an array; every other command also needs FP.
    if (code != "FP" && !fpSeen_) {
        context_.listing.print("ERROR! FP command must be input before %s command.\n", name);
        return false;
    }
    return true;
}

void DeckInterpreter::advanceProgress(double newBase)
{
    progressBase_ = newBase;
    state_.percent.store(static_cast<std::int32_t>(progressBase_));
}

DeckInterpreter::Step DeckInterpreter::execute(const std::string& code, const DeckLine& line)
{
    if (code == "CM")
        return Step::Continue;
    if (code == "SY") {
        // sySeen_ is set before the read, which has no effect on failure because a failed read
        // ends the run.
        sySeen_ = true;
        return stepAfter(commands_.read_system(context_));
    }
    if (code == "CO" || code == "CL") {
        std::fputs(code == "CO" ? "course" : "clearance\n", stdout);
        if (!orderAllows(code))
            return Step::Failure;
        arraySeen_ = true;
        return stepAfter(commands_.read_array(context_, code == "CO" ? 0 : 1));
    }
    if (code == "FP") {
        std::fputs("flight profile\n", stdout);
        if (!orderAllows(code))
            return Step::Failure;
        std::fputs("Setting fp_flag\n", stdout);
        fpSeen_ = true;
        // A new flight profile resets the moving flag, so plates stay fixed until the next SG sets
        // the flag again. Each FP also puts the progress base back to half a step.
        movingFlag_ = 0;
        if (const int rc = commands_.read_flight_profile(context_); rc != 0)
            return stepAfter(rc);
        advanceProgress(progressStep_ / 2);
        return Step::Continue;
    }
    if (code == "SG") {
        if (!orderAllows(code))
            return Step::Failure;
        return runTrack(line);
    }
    if (code == "SP" || code == "SW") {
        if (code == "SW")
            std::fputs("wire scatterer", stdout);
        if (!orderAllows(code))
            return Step::Failure;
        return runScatterer(code == "SP");
    }
    if (code == "EN") {
        std::fputs("End of input\n", stdout);
        if (!orderAllows(code))
            return Step::Failure;
        const Step step = stepAfter(commands_.total_fields(context_));
        // A successful total_fields turns Continue into Success, which ends the command loop.
        return step == Step::Continue ? Step::Success : step;
    }
    context_.listing.print("ERROR! Unknown instruction code: %s.\n", context_.code.c_str());
    return Step::Failure;
}

DeckInterpreter::Step DeckInterpreter::runTrack(const DeckLine& line)
{
    // Fixed columns: the moving flag from column 4, the file name from column 8.
    const std::string& text = line.text;
    int flag = 0;
    // If no integer can be read from column 4 on, the previous flag is kept. Example: "SG 1
    // path.trk  " reads 1 and names path.trk, while "SG xx" keeps the earlier flag and passes an
    // empty name because the line is shorter than 8 characters.
    if (text.size() > 3 && TextScanner(std::string_view(text).substr(3)).integer(flag))
        movingFlag_ = flag;
    // With flag 0, no track file is read.
    if (movingFlag_ == 0)
        return Step::Continue;
    const std::string name = text.size() > 7 ? trim_blanks(std::string_view(text).substr(7)) : std::string();
    return stepAfter(commands_.read_track(context_, name));
}

DeckInterpreter::Step DeckInterpreter::runScatterer(bool plate)
{
    int signCode = 0;
    if (const int rc = commands_.read_scatterer(context_, signCode); rc != 0)
        return stepAfter(rc);
    // Sign code 2 skips the computation and leaves the index unchanged, yet the progress still
    // advances one step.
    if (signCode != 2) {
        // The computation gets the current base and the scatterer count so it can raise the
        // percentage itself within its step.
        context_.progress = {progressBase_, scattererCount_, &state_.percent};
        // Indices are pre-incremented, so plates and wires are each numbered from 1 in deck order.
        const int rc = plate ? commands_.computePlate(context_, ++plateIndex_, movingFlag_ != 0)
                             : commands_.computeWire(context_, ++wireIndex_);
        if (rc != 0)
            return stepAfter(rc);
    }
    advanceProgress(progressBase_ + progressStep_);
    return Step::Continue;
}

} // namespace fenwave
