/*
 * Holds a line source and a log. readparams drives the private steps in file order: name lines,
 * system lines, then four trace groups, each reading through lines_ and reporting through log_. A
 * step returns false only after it has logged, and the first false ends the read.
 */
#pragma once
// `readparams`: reads and validates "ZOZADIV.TMP". Every complaint goes to
// the log.
#include "post/ParameterLines.h"
#include "run/Listing.h"
#include "post/PostParameters.h"
#include "deck/TextScanner.h"

#include <string>

namespace fenwave::post {

class ParameterReader {
public:
    // The caller keeps the file and must close it; reading starts from its current position.
    ParameterReader(std::FILE* parameterFile, Listing& log) : lines_(parameterFile), log_(log) {}

    // 0 with `params` filled, or -1 after writing the reason to the log.
    int readparams(PostParameters& params);

private:
    bool readLine(std::size_t maxChars);
    bool readNameLines(PostParameters& params);
    bool readSystemLines(PostParameters& params);
    // dataLine is shared by all four groups and advanced here, including for disabled groups.
    bool readTraceGroup(int group, int& dataLine, PostParameters& params);
    bool validateArraySelect(const TraceDefinition& trace, int highest);
    bool validateFieldTrace(TraceDefinition& trace);
    bool validateFlagTrace(TraceDefinition& trace, int ilsType);
    // Takes the trace line's scanner, so the ideal course is read where the seven codes end.
    bool validateCdiTrace(TraceDefinition& trace, int ilsType, TextScanner& traceLine, const std::string& command,
                          int dataLine);
    bool readCourseLine(TraceDefinition& trace, double depth, const std::string& command, int dataLine);
    bool readClearanceLine(TraceDefinition& trace, double depth, const std::string& command, int dataLine);

    ParameterLines lines_;
    // A reference: the listing must outlive the reader.
    Listing& log_;
};

} // namespace fenwave::post
