// An ILS deck, then after a line "@@PROFILE" the file "profile.prf" and after
// a line "@@TRACK" the file "track.trk", which the deck may name. Every run
// ends (a stop ends any that takes long), a finished run's listing and field
// file hold only numbers, and no scratch file outlives the run.
#include "FuzzSupport.h"

#include "deck/DeckInterpreter.h"
#include "deck/IlsModel.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>

namespace {

// A small machine, so that a deck asking for huge stores is refused at once.
fenwave::MachineRoom smallMachine(const std::string&)
{
    return {std::uint64_t{64} << 20, std::uint64_t{256} << 20};
}

bool fieldFileFinite(const std::string& file)
{
    for (std::size_t offset = 4; offset + 8 <= file.size(); offset += 8) {
        double value = 0.0;
        std::memcpy(&value, file.data() + offset, 8);
        if (!std::isfinite(value))
            return false;
    }
    return true;
}

void checkRun(int state, const std::string& scratch)
{
    const std::string listing = fuzz::readFile(scratch + "run.out");
    fuzz::require(state == fenwave::kFinished || state == fenwave::kFailed || state == fenwave::kStopped,
                  "the run ends in state 2, 3 or 4");
    if (state == fenwave::kFinished) {
        fuzz::require(listing.ends_with("End of Run.\n"), "a finished listing ends with End of Run.");
        fuzz::require(!fuzz::holdsNanOrInfinity(listing), "a finished listing holds no NaN or infinity");
        fuzz::require(fieldFileFinite(fuzz::readFile(scratch + "run.fld")),
                      "a finished field file holds no NaN or infinity");
    }
    if (state == fenwave::kFailed)
        fuzz::require(listing.find("ERROR!") != std::string::npos, "a failed run has an ERROR! line");
    if (state == fenwave::kStopped)
        fuzz::require(listing.ends_with("Calculation interrupted.\n"), "a stopped run says so last");
    for (const auto& entry : std::filesystem::directory_iterator(scratch))
        fuzz::require(entry.path().extension() != ".tmp", "no scratch file outlives its run");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::silenceStandardOutput();
    // Deck-named files are opened relative to the working directory.
    std::filesystem::current_path(fuzz::workFolder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto [deckText, files] = fuzz::splitAt(input, "\n@@PROFILE\n");
    const auto [profile, track] = fuzz::splitAt(files, "\n@@TRACK\n");
    const std::string folder = fuzz::workFolder() + "/";
    const std::string scratch = folder + "scratch/";
    std::filesystem::create_directories(scratch);
    fuzz::writeFile(folder + "profile.prf", profile);
    fuzz::writeFile(folder + "track.trk", track);

    // The worker's part of a run, on this thread: a thread per input would
    // cost more than most inputs.
    fenwave::RunState state;
    fenwave::IlsModel model;
    model.stores.measureRoom = smallMachine;
    fenwave::Deck deck = fenwave::Deck::fromText(std::string(deckText));
    fenwave::Listing listing(std::fopen((scratch + "run.out").c_str(), "w"));
    fenwave::CommandContext context{deck, listing, std::fopen((scratch + "run.fld").c_str(), "wb"), scratch,
                                    std::string()};
    fuzz::require(context.fieldFile != nullptr, "the field file opens");
    fenwave::DeckInterpreter interpreter(context, model, state);
    fuzz::watchdog().arm(state.stopRequested, fuzz::kRunBudget);
    const bool success = interpreter.run();
    fuzz::watchdog().disarm();
    if (context.fieldFile != nullptr)
        std::fclose(context.fieldFile);
    listing.close();
    checkRun(success ? fenwave::kFinished : (interpreter.wasInterrupted() ? fenwave::kStopped : fenwave::kFailed),
             scratch);
    fuzz::removeContents(folder);
    return 0;
}
