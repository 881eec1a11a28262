/*
 * Tests the interpreter with a command set that records each call and the percentage it found,
 * fails on one chosen call and can raise the stop request as it fails. The order rules are checked
 * as a table of decks that each break one rule, expecting exactly that one error line. Other tests
 * trace case-insensitive codes, the progress steps, skipped plates, the moving flag from SG lines,
 * reader failures and stop requests.
 */
#include "deck/DeckInterpreter.h"

#include "run/FenwaveTestSupport.h"
#include "deck/TextScanner.h"

#include <gtest/gtest.h>

#include <vector>

namespace fenwave {
namespace {

// Accepts every command; SP and SW read one data line holding the sign code.
// Records the percentage each command found when it began.
class RecordingCommands : public CommandSet {
public:
    int captureFlag() const override { return capture; }
    int read_system(CommandContext&) override { return note("SY"); }
    int read_array(CommandContext&, int array) override { return note(array == 0 ? "CO" : "CL"); }
    int read_flight_profile(CommandContext&) override { return note("FP"); }
    int read_track(CommandContext&, const std::string& name) override { return note("SG " + name); }
    int read_scatterer(CommandContext& context, int& signCode) override
    {
        DeckLine line;
        context.deck.next(line);
        // The sign code is read from the line after SP or SW, so each scatterer in a test deck is
        // followed by a line such as 0 or 2.
        TextScanner(line.text).integer(signCode);
        return note("scatterer");
    }
    int computePlate(CommandContext&, int index, bool moving) override
    {
        return note("plate " + std::to_string(index) + (moving ? " moving" : " fixed"));
    }
    int computeWire(CommandContext&, int index) override { return note("wire " + std::to_string(index)); }
    int total_fields(CommandContext&) override { return note("EN"); }

    int note(const std::string& what)
    {
        calls.push_back(what);
        percents.push_back(state->percent.load());
        // Every call except failOn succeeds. The failing call returns 1 and writes no listing
        // line.
        if (what != failOn)
            return 0;
        if (stopAsItFails)
            state->stopRequested = true;
        return 1;
    }

    int capture = 0;
    std::string failOn;
    // The host's stop request arrives while the failing command ends.
    bool stopAsItFails = false;
    RunState* state = nullptr;
    std::vector<std::string> calls;
    std::vector<int> percents;
};

struct Outcome {
    bool success;
    std::string listing;
    bool interrupted;
};

class DeckInterpreterTest : public ::testing::Test {
protected:
    Outcome run(const std::string& text)
    {
        commands.state = &state;
        test::MemoryListing memory;
        Deck deck = Deck::fromText(text);
        // There is no field file and the code starts empty. The listing is kept in memory and
        // returned as text.
        CommandContext context{deck, memory.listing(), nullptr, "scratch/", std::string()};
        DeckInterpreter interpreter(context, commands, state);
        const bool success = interpreter.run();
        return Outcome{success, memory.text(), interpreter.wasInterrupted()};
    }

    RunState state;
    RecordingCommands commands;
};

struct OrderCase {
    const char* name;
    const char* deck;
    int capture;
    const char* message;
};

// Gives each parameter its case name in the test output.
void PrintTo(const OrderCase& c, std::ostream* out)
{
    *out << c.name;
}

class DeckOrderTest : public DeckInterpreterTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(DeckOrderTest, FirstBrokenRuleEndsTheRun)
{
    commands.capture = GetParam().capture;
    const Outcome outcome = run(GetParam().deck);
    EXPECT_FALSE(outcome.success);
    EXPECT_EQ(outcome.listing, GetParam().message);
}

// Each deck stops at its first broken rule, so the listing holds only that error. SpFirst fails at
// SP before its EN is reached, BlankLine fails at the empty line with an empty code, and
// UnknownCode shows XYZ cut to XY.
const OrderCase orderCases[] = {
    {"CoBeforeSy", "CO\n", 0, "ERROR! SY command must be input before CO command.\n"},
    {"ClBeforeSy", "CL\n", 1, "ERROR! SY command must be input before CL command.\n"},
    {"ClSelfClearing", "SY\nCL\n", 0, "ERROR! CL command encountered in self-clearing array.\n"},
    {"FpBeforeSy", "FP\n", 0, "ERROR! SY command must be input before FP command.\n"},
    {"FpBeforeArray", "SY\nFP\n", 0, "ERROR! CO or CL command must be input before FP command.\n"},
    {"SgBeforeSy", "SG 1 track\n", 0, "ERROR! SY command must be input before SG command.\n"},
    {"SgBeforeArray", "SY\nSG 1 t\n", 0, "ERROR! CO or CL command must be input before SG command.\n"},
    {"SgBeforeFp", "SY\nCO\nSG 1 t\n", 0, "ERROR! FP command must be input before SG command.\n"},
    {"SpFirst", "SP\n0\nEN\n", 0, "ERROR! SY command must be input before SP command.\n"},
    {"SpBeforeArray", "SY\nSP\n", 0, "ERROR! CO or CL command must be input before SP command.\n"},
    {"SpWithoutFp", "SY\nCO\nSP\n0\n", 0, "ERROR! FP command must be input before SP command.\n"},
    {"SwBeforeSy", "SW\n", 0, "ERROR! SY command must be input before SW command.\n"},
    {"SwBeforeArray", "SY\nSW\n", 0, "ERROR! CO or CL command must be input before SW command.\n"},
    {"SwWithoutFp", "SY\nCL\nSW\n", 1, "ERROR! FP command must be input before SW command.\n"},
    {"EnBeforeSy", "EN\n", 0, "ERROR! SY command must be input before EN command.\n"},
    {"EnBeforeArray", "SY\nEN\n", 0, "ERROR! CO or CL command must be input before EN command.\n"},
    {"EnWithoutFp", "SY\nCO\nEN\n", 0, "ERROR! FP command must be input before EN command.\n"},
    {"BlankLine", "SY\n\nCO\n", 0, "ERROR! Unknown instruction code: .\n"},
    {"UnknownCode", "SY\nXYZ\n", 0, "ERROR! Unknown instruction code: XY.\n"},
    {"NoEnAtEnd", "SY\nCO\nFP\n", 0, "ERROR! Unexpected end of input file.\n"},
    {"EmptyDeck", "", 0, "ERROR! Unexpected end of input file.\n"},
};

// The name generator makes each case's name its test name.
INSTANTIATE_TEST_SUITE_P(Rules, DeckOrderTest, ::testing::ValuesIn(orderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeckInterpreterTest, CodesIgnoreCaseIndentAndExtraLetters)
{
    // cmment and CM both count as comments. system, Co, fP and End match by their first two
    // letters, and the line after EN is never read, so nothing is written to the listing.
    const Outcome outcome = run("CM anything\ncmment\n  system\n\tCo\nfP\nEnd\nXX never read\n");
    EXPECT_TRUE(outcome.success);
    EXPECT_EQ(outcome.listing, "");
    EXPECT_EQ(commands.calls, (std::vector<std::string>{"SY", "CO", "FP", "EN"}));
}

TEST_F(DeckInterpreterTest, ScattererCountDrivesProgressSteps)
{
    // Three scatterers: a step of 25, half a step after FP.
    const Outcome outcome = run("SY\nCO\nFP\nSP\n0\nSW\n0\nSP\n0\nEN\nSP\n");
    EXPECT_TRUE(outcome.success);
    ASSERT_EQ(commands.calls.back(), "EN");
    // The SP after EN is not counted, so three scatterers give a step of 25. FP sets 12.5, the
    // scatterers find 12, 37 and 62, and EN finds 87.5, stored as 87.
    EXPECT_EQ(commands.percents.back(), 87);
    std::vector<int> atScatterers;
    for (std::size_t i = 0; i < commands.calls.size(); ++i)
        if (commands.calls[i] == "scatterer")
            atScatterers.push_back(commands.percents[i]);
    EXPECT_EQ(atScatterers, (std::vector<int>{12, 37, 62}));
}

TEST_F(DeckInterpreterTest, SkippedPlateAdvancesProgressButIsNotCounted)
{
    const Outcome outcome = run("SY\nCO\nFP\nSP\n2\nSP\n0\nSW\n0\nEN\n");
    EXPECT_TRUE(outcome.success);
    // The plate with sign code 2 is read but not computed, so the next plate is number 1. It still
    // counts among the three scatterers and still advances the percentage, which ends at 87 as
    // before.
    EXPECT_EQ(commands.calls, (std::vector<std::string>{"SY", "CO", "FP", "scatterer", "scatterer", "plate 1 fixed",
                                                        "scatterer", "wire 1", "EN"}));
    EXPECT_EQ(commands.percents.back(), 87);
}

TEST_F(DeckInterpreterTest, TrackFlagMakesPlatesMoveUntilResetOrNewProfile)
{
    const Outcome outcome = run("SY\nCO\nFP\nSG 1   path.trk  \nSP\n0\nSG 0\nSP\n0\nSG 1   t2\nSG xx\nSP\n0\n"
                                "FP\nSP\n0\nEN\n");
    EXPECT_TRUE(outcome.success) << outcome.listing;
    // SG 1 makes plate 1 move and SG 0 makes plate 2 fixed. SG 1 t2 sets the flag again, and SG xx
    // keeps it while reading a track with an empty name. The second FP resets the flag, so plate 4
    // is fixed.
    EXPECT_EQ(commands.calls,
              (std::vector<std::string>{"SY", "CO", "FP", "SG path.trk", "scatterer", "plate 1 moving", "scatterer",
                                        "plate 2 fixed", "SG t2", "SG ", "scatterer", "plate 3 moving", "FP",
                                        "scatterer", "plate 4 fixed", "EN"}));
}

TEST_F(DeckInterpreterTest, ReaderFailureEndsTheRunWithoutReadingOn)
{
    commands.failOn = "CO";
    const Outcome outcome = run("SY\nCO\nFP\nEN\n");
    EXPECT_FALSE(outcome.success);
    // The failing CO ends the run, so FP and EN are never handed on.
    EXPECT_EQ(commands.calls, (std::vector<std::string>{"SY", "CO"}));
}

TEST_F(DeckInterpreterTest, StopRequestIsSeenBetweenCommands)
{
    // The flag is set before the run, so the check before the first line ends it.
    state.stopRequested = true;
    const Outcome outcome = run("SY\nCO\nFP\nEN\n");
    EXPECT_FALSE(outcome.success);
    EXPECT_EQ(outcome.listing, "Calculation interrupted.\n");
    EXPECT_TRUE(outcome.interrupted);
    EXPECT_TRUE(commands.calls.empty());
}

TEST_F(DeckInterpreterTest, StopRequestAfterAFailureLeavesTheRunFailed)
{
    commands.failOn = "CO";
    commands.stopAsItFails = true;
    // The stop request arrives together with a failure code of 1, not kCommandInterrupted, so the
    // run counts as failed and no interrupted line is written.
    const Outcome outcome = run("SY\nCO\nFP\nEN\n");
    EXPECT_FALSE(outcome.success);
    EXPECT_FALSE(outcome.interrupted);
    EXPECT_EQ(outcome.listing, "");
    EXPECT_EQ(commands.calls, (std::vector<std::string>{"SY", "CO"}));
}

TEST_F(DeckInterpreterTest, CommandsNotBuiltFailWithAnErrorLine)
{
    CommandSet bare;
    test::MemoryListing memory;
    Deck deck = Deck::fromText("sy\n");
    CommandContext context{deck, memory.listing(), nullptr, "", std::string()};
    DeckInterpreter interpreter(context, bare, state);
    EXPECT_FALSE(interpreter.run());
    // The base command set names the code as written, here in lower case, although the interpreter
    // matched it as SY.
    EXPECT_EQ(memory.text(), "ERROR! sy command is not available in this library.\n");
}

} // namespace
} // namespace fenwave
