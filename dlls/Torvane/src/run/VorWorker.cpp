/*
 * Runs one VOR calculation from its files to its listing. readAndSimulate opens the run files and
 * then reads the VOR record, the flight segments and the scatterer groups, in that order. The
 * first code other than kResultDone stops the chain and is returned unchanged. Once all reads
 * succeed, it writes the input report to the trace log and runs the simulation into the reader's
 * listing. The reader fills the one VorModelInput that the simulation then uses. vor_worker runs
 * that chain under runGuarded, adds an interruption or error line to the listing if one is open,
 * and closes the files.
 */
#include "run/VorWorker.h"

#include "input/RecordReader.h"
#include "run/ResultCodes.h"
#include "run/RunChannels.h"
#include "driver/SimulationDriver.h"
#include "input/VorModelInput.h"

namespace torvane {

namespace {

int readAndSimulate(VorModelInput& model, RecordReader& reader, const std::string& runDirectory,
                    const std::string& runName, const RunChannels& channels)
{
    channels.flushedConsoleLine("Open files");
    int code = reader.open_run_files(runDirectory, runName);
    channels.flushedConsoleLine("Open files" + std::to_string(code));
    // Each read runs only if every earlier step returned kResultDone, so a failed open skips all
    // three reads.
    if (code == kResultDone) {
        code = reader.read_vor_record();
        channels.flushedConsoleLine("System files" + std::to_string(code));
    }
    if (code == kResultDone) {
        code = reader.read_flight_segments();
        channels.flushedConsoleLine("flighjt files" + std::to_string(code));
    }
    if (code == kResultDone) {
        code = reader.read_scatterer_groups();
        channels.flushedConsoleLine("scat files" + std::to_string(code));
    }
    if (code != kResultDone)
        return code;
    channels.flushedConsoleLine("sim files0");
    model.writeInputReport(channels.traceLog);
    channels.flushedConsoleLine("sim files10");
    channels.flushedConsoleLine("run files0");
    code = run_simulation(model, reader.listing(), channels);
    channels.flushedConsoleLine("run files" + std::to_string(code));
    return code;
}

}  // namespace

int vor_worker(const std::string& runDirectory, const std::string& runName, const RunChannels& channels)
{
    VorModelInput model;
    RecordReader reader(model);
    // Nothing may leave the worker thread: a failure of the reading steps
    // ends the run like one of the simulation.
    const int code = runGuarded([&reader] { return reader.listing(); }, [&] {
        return readAndSimulate(model, reader, runDirectory, runName, channels);
    });
    // The listing may be null, for example when opening the files failed. Then no closing line is
    // written, and the code is still returned.
    if (std::FILE* listing = reader.listing()) {
        if (code == kResultInterrupted)
            std::fputs("\nCalculation interrupted.\n", listing);
        else if (code != kResultDone)
            std::fprintf(listing, "\nERROR:  %s\n", resultText(code));
    }
    // Runs after the closing line is written, so that line goes to the listing while it is still
    // open.
    reader.closeFiles();
    return code;
}

}  // namespace torvane
