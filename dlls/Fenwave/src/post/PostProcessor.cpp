/*
 * Runs the post-processor in a fixed order. zozaDiv checks the caller's directory text, and doPost
 * opens ZOZADIV.LOG in that directory. runSteps then reads ZOZADIV.TMP into PostParameters, has
 * TraceComputer compute the traces from the field file, and calls printoutput to write the ".PTS"
 * table. A failing step logs or prints its reason and ends the chain with its own PostResult code,
 * so later steps run only after earlier ones succeed. Progress words go to standard output
 * throughout.
 */
#include "post/PostProcessor.h"

#include "post/ParameterReader.h"
#include "post/PostFile.h"
#include "run/RunControl.h"
#include "post/TraceComputer.h"
#include "post/TraceTableWriter.h"

#include <cstdio>

namespace fenwave::post {

namespace {

// Longest directory text zozaDiv accepts, counted after directoryPrefix; one more character gives
// kDirectoryUnusable.
constexpr std::size_t kMaxDirectoryChars = 259;

} // namespace

int PostProcessor::doPost()
{
    // Stays kComputationError when the log cannot be created, so that case returns 4 without
    // running any step.
    int result = kComputationError;
    if (std::FILE* logFile = std::fopen((directory_ + "ZOZADIV.LOG").c_str(), "w")) {
        Listing log(logFile);
        result = runSteps(log);
    }
    // Printed whether or not the log opened, after the Listing's scope has ended.
    std::fputs("closing\n", stdout);
    return result;
}

int PostProcessor::runSteps(Listing& log)
{
    std::fputs("opening input", stdout);
    const std::string parameterPath = directory_ + "ZOZADIV.TMP";
    // FilePtr closes the parameter file on every return from here on.
    const FilePtr parameterFile = openFile(parameterPath, "r");
    if (!parameterFile) {
        log.print("ERROR! Input file %s does not exist.\n", parameterPath.c_str());
        return kNoParameterFile;
    }

    std::fputs("readparams\n", stdout);
    PostParameters params;
    // The reader's own nonzero code goes only to standard output; the caller sees kParameterError.
    if (const int failure = ParameterReader(parameterFile.get(), log).readparams(params); failure != 0) {
        std::printf("Readparams error %i\n", failure);
        return kParameterError;
    }

    std::fputs("calcoutput\n", stdout);
    // traces lives until printoutput returns, because the table is written from its positions and
    // output data.
    TraceComputer traces(params, log);
    if (const int failure = traces.calcoutput(directory_); failure != 0) {
        std::printf("Calc output error %i\n", failure);
        return kComputationError;
    }

    std::fputs("printoutput!\n", stdout);
    return printoutput(log, params, traces);
}

int PostProcessor::printoutput(Listing& log, const PostParameters& params, const TraceComputer& traces)
{
    std::printf("%s%s\n", params.outputPrefix.c_str(), params.outputName.c_str());
    const std::string path = params.outputPrefix + params.outputName + ".PTS";
    FilePtr table = openFile(path, "w");
    if (!table) {
        log.print("ERROR! Cannot open output file %s\n", path.c_str());
        return kComputationError;
    }
    const bool written = writeTraceTable(table.get(), params, traces.position(), traces.out_data());
    // release hands the stream to fclose so its result can be checked; a close error counts like a
    // failed write.
    if (std::fclose(table.release()) != 0 || !written) {
        // A partial table must not pass for a result.
        std::remove(path.c_str());
        log.print("ERROR! Writing output file %s\n", path.c_str());
        return kComputationError;
    }
    return kPostDone;
}

int zozaDiv(const char* directory)
{
    std::fputs("entered", stdout);
    if (directory == nullptr)
        return kDirectoryUnusable;
    // Reached only for a non-null pointer; the length limit applies to the prefixed text, and then
    // the directory must be enterable.
    const std::string text = directoryPrefix(directory);
    if (text.size() > kMaxDirectoryChars || !canEnterDirectory(text))
        return kDirectoryUnusable;
    std::fputs("doPost", stdout);
    return PostProcessor(text).doPost();
}

} // namespace fenwave::post
