/*
 * Parses the post-processor's parameter file into PostParameters in one forward pass. The order is
 * three name lines, the ILS type, a flight reference line and a codes line, then four trace groups
 * of a trace line, a course line and a clearance line. Each step checks its values as it reads
 * them, and the first bad value logs one message and makes the whole read return -1. The ILS type
 * sets the nominal depth and the scales for every later trace, so the system lines must come
 * before the groups. Each trace is validated by its output type, and codes its type does not use
 * are overwritten with fixed values.
 */
#include "post/ParameterReader.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace fenwave::post {

namespace {

constexpr std::size_t kNameLineChars = 259;
constexpr std::size_t kDataLineChars = 1023;
// readparams expects four groups; a file that ends sooner fails on the first missing trace line.
constexpr int kTraceGroups = 4;

double nominalDepth(int ilsType)
{
    // Any type other than the localizer gets 0.4; readSystemLines lets only the localizer and
    // glide slope through.
    return ilsType == kLocalizer ? 0.2 : 0.4;
}

bool isReferenceCode(int code)
{
    switch (code) {
    // Only these nine codes pass; 13, for example, is refused.
    case 0: case 1: case 2: case 10: case 11: case 12: case 20: case 21: case 22:
        return true;
    default:
        return false;
    }
}

// The values at the start of a line, as many as there are up to `most`.
std::vector<int> integers(TextScanner& scanner, std::size_t most)
{
    std::vector<int> values;
    // The size test comes first, so once `most` values are in, no further value is scanned off the
    // line and lost. validateCdiTrace relies on this to read the ideal course after the seven
    // codes.
    for (int value = 0; values.size() < most && scanner.integer(value);)
        values.push_back(value);
    return values;
}

std::vector<double> numbers(TextScanner& scanner, std::size_t most)
{
    std::vector<double> values;
    for (double value = 0.0; values.size() < most && scanner.number(value);)
        values.push_back(value);
    return values;
}

std::vector<int> integers(const std::string& line, std::size_t most)
{
    // A fresh scanner for each line: these overloads serve lines whose values beyond `most` are
    // never needed.
    TextScanner scanner(line);
    return integers(scanner, most);
}

std::vector<double> numbers(const std::string& line, std::size_t most)
{
    TextScanner scanner(line);
    return numbers(scanner, most);
}

bool inRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

// Scale of a flag trace (units 0: microamperes, 1: modulation depth).
double flagScale(int units, int ilsType)
{
    if (units != kMicroAmps)
        return 1.0;
    return ilsType == kLocalizer ? 967.741935483871 : 857.1428571428572;
}

// Scale of a CDI trace (units 0: microamperes, 1: DDM).
double cdiScale(int units, int ilsType)
{
    if (units != kMicroAmps)
        return 1.0;
    return ilsType == kLocalizer ? 387.0967741935484 : 685.7142857142858;
}

void deriveSignals(SignalLine& line, double depth)
{
    // The balance is split evenly about the depth: depth 0.2 with balance 0.02 gives m1 0.19 and
    // m2 0.21.
    line.m1 = depth - line.modulationBalance / 2.0;
    line.m2 = depth + line.modulationBalance / 2.0;
    const double phase = line.sboPhaseDegrees * std::numbers::pi / 180.0;
    // Amplitude and phase in degrees become one complex factor: amplitude 0.8 at -90 degrees gives
    // (0, -0.8).
    line.sboFactor = line.sboAmplitude * std::complex<double>(std::cos(phase), std::sin(phase));
}

} // namespace

bool ParameterReader::readLine(std::size_t maxChars)
{
    // The end of the file is not an error here: it returns true with empty text. The caller's
    // value check then fails and logs an empty last line.
    switch (lines_.next(maxChars)) {
    case ParameterLines::Status::kTooLong:
        log_.print("ERROR! Line %d of the parameter file is longer than %d characters.\n", lines_.fileLine(),
                   static_cast<int>(maxChars));
        return false;
    case ParameterLines::Status::kHoldsNul:
        log_.print("ERROR! Line %d of the parameter file holds a NUL byte.\n", lines_.fileLine());
        return false;
    default:
        return true;
    }
}

int ParameterReader::readparams(PostParameters& params)
{
    // The reset means fields not reached keep their defaults rather than values from an earlier
    // call.
    params = PostParameters{};
    if (!readNameLines(params) || !readSystemLines(params))
        return -1;
    int dataLine = 0;
    for (int group = 1; group <= kTraceGroups; ++group) {
        if (!readTraceGroup(group, dataLine, params))
            return -1;
    }
    return 0;
}

bool ParameterReader::readNameLines(PostParameters& params)
{
    // Pointers let one loop fill the three names in file order.
    std::string* const names[] = {&params.outputPrefix, &params.dataName, &params.outputName};
    for (int line = 1; line <= 3; ++line) {
        if (!readLine(kNameLineChars))
            return false;
        *names[line - 1] = trim_blanks(lines_.text());
        // A name of blanks only trims to empty and is refused with its SY line number, 1 to 3.
        if (names[line - 1]->empty()) {
            log_.requiresInputs("SY", 1, line, lines_.asRead());
            return false;
        }
    }
    // These progress lines go to stdout rather than the log, so the log holds only error messages.
    std::printf("At line: %i\n", 3);
    return true;
}

bool ParameterReader::readSystemLines(PostParameters& params)
{
    if (!readLine(kDataLineChars))
        return false;
    // Only the first value counts; anything after it on the line is ignored.
    const std::vector<int> type = integers(lines_.text(), 1);
    if (type.empty()) {
        log_.requiresInputs("SY", 1, 4, lines_.asRead());
        return false;
    }
    if (type[0] != kLocalizer && type[0] != kGlideSlope) {
        log_.print("ERROR! Invalid input for ILS type: %d\n", type[0]);
        return false;
    }
    params.ilsType = type[0];
    std::fputs("Made it to flight parameters\n", stdout);

    if (!readLine(kDataLineChars))
        return false;
    const std::vector<double> point = numbers(lines_.text(), 3);
    if (point.size() < 3) {
        log_.requiresInputs("FP", 3, 1, lines_.asRead());
        return false;
    }
    // Back-course offset first, then the reference point's X and Y.
    params.backCourseOffset = point[0];
    params.referenceX = point[1];
    params.referenceY = point[2];

    if (!readLine(kDataLineChars))
        return false;
    const std::vector<int> codes = integers(lines_.text(), 3);
    if (codes.size() < 3) {
        log_.requiresInputs("FP", 3, 2, lines_.asRead());
        return false;
    }
    params.backCourse = codes[0];
    params.referenceCode = codes[1];
    params.distanceUnitsCode = codes[2];
    // The codes are checked in this order, so when several are bad only the first is reported.
    if (!inRange(params.backCourse, 0, 1)) {
        log_.print("ERROR! Invalid backcourse code: %d.\n", params.backCourse);
        return false;
    }
    if (!isReferenceCode(params.referenceCode)) {
        log_.print("ERROR! Invalid reference variable code: %d.\n", params.referenceCode);
        return false;
    }
    if (!inRange(params.distanceUnitsCode, 0, 3)) {
        log_.print("ERROR! Invalid distance units code: %d.\n", params.distanceUnitsCode);
        return false;
    }
    std::fputs("MAde it to trace definitions\n", stdout);
    return true;
}

bool ParameterReader::readTraceGroup(int group, int& dataLine, PostParameters& params)
{
    // P1 to P4 name the groups in the messages.
    const std::string command = "P" + std::to_string(group);
    // The trace line's number is fixed before reading, so a missing ideal course, which lies on
    // the same line, is reported against it.
    const int traceLine = ++dataLine;
    if (!readLine(kDataLineChars))
        return false;
    TextScanner scanner(lines_.text());
    // The scanner itself is kept, not just the codes: a CDI trace with ideal-course corrections
    // reads five more values from where these seven end.
    const std::vector<int> codes = integers(scanner, 7);
    if (codes.size() < 7) {
        log_.requiresInputs(command, 7, traceLine, lines_.asRead());
        return false;
    }
    // A first code of 0 disables the group; its other six codes must be present but are never
    // checked.
    if (codes[0] == 0) {
        // A disabled trace still owns its course and clearance lines.
        lines_.skip();
        lines_.skip();
        dataLine += 2;
        return true;
    }

    TraceDefinition trace;
    trace.outputType = codes[1];
    trace.arraySelect = codes[2];
    trace.fieldType = codes[3];
    trace.filterCode = codes[4];
    trace.correctionsCode = codes[5];
    trace.unitsCode = codes[6];
    if (!inRange(trace.outputType, kCdiOfSum, kSboField)) {
        log_.print("ERROR! Invalid output type code: %d\n", trace.outputType);
        return false;
    }
    bool valid = false;
    // Each branch checks only the codes its kind of trace uses and fixes the rest, so a stored
    // trace carries consistent codes.
    if (trace.outputType >= kCsbField)
        valid = validateFieldTrace(trace);
    else if (trace.outputType == kFlag)
        valid = validateFlagTrace(trace, params.ilsType);
    else
        valid = validateCdiTrace(trace, params.ilsType, scanner, command, traceLine);
    if (!valid)
        return false;

    // The depth comes from the ILS type read earlier: 0.2 for a localizer, 0.4 otherwise.
    const double depth = nominalDepth(params.ilsType);
    if (!readCourseLine(trace, depth, command, ++dataLine) || !readClearanceLine(trace, depth, command, ++dataLine))
        return false;
    // Only enabled, valid traces are stored, in file order; a disabled P1 leaves no entry, so
    // traces[0] may come from P2.
    params.traces.push_back(trace);
    return true;
}

bool ParameterReader::validateArraySelect(const TraceDefinition& trace, int highest)
{
    // Every kind starts at kCourseArray; field traces stop at kClearanceArray, while flag and CDI
    // traces also take kBothArrays.
    if (inRange(trace.arraySelect, kCourseArray, highest))
        return true;
    log_.print("ERROR! Invalid array select code: %d\n", trace.arraySelect);
    return false;
}

bool ParameterReader::validateFieldTrace(TraceDefinition& trace)
{
    if (!inRange(trace.fieldType, kIncidentOnly, kIncidentAndScattered)) {
        log_.print("ERROR! Invalid field type code: %d\n", trace.fieldType);
        return false;
    }
    if (!validateArraySelect(trace, kClearanceArray))
        return false;
    if (!inRange(trace.unitsCode, kRelativeAmplitude, kPhaseDegrees)) {
        log_.print("ERROR! Invalid units for field output: %d\n", trace.unitsCode);
        return false;
    }
    // The filter and corrections codes of a field trace are reset but never checked, so any values
    // there pass.
    trace.filterCode = 0;
    trace.correctionsCode = kNoCorrection;
    return true;
}

bool ParameterReader::validateFlagTrace(TraceDefinition& trace, int ilsType)
{
    // The receiver knows only the course, clearance and both-array cases.
    if (!validateArraySelect(trace, kBothArrays))
        return false;
    if (!inRange(trace.unitsCode, kMicroAmps, kRatio)) {
        log_.print("ERROR! Invalid units for flag output: %d\n", trace.unitsCode);
        return false;
    }
    trace.scale = flagScale(trace.unitsCode, ilsType);
    trace.filterCode = 0;
    trace.correctionsCode = kNoCorrection;
    // A flag trace's own field-type code is replaced without being checked.
    trace.fieldType = kIncidentAndScattered;
    return true;
}

bool ParameterReader::validateCdiTrace(TraceDefinition& trace, int ilsType, TextScanner& traceLine,
                                       const std::string& command, int dataLine)
{
    if (!validateArraySelect(trace, kBothArrays))
        return false;
    if (!inRange(trace.unitsCode, kMicroAmps, kRatio)) {
        log_.print("ERROR! Invalid units for CDI output: %d\n", trace.unitsCode);
        return false;
    }
    trace.scale = cdiScale(trace.unitsCode, ilsType);
    // The filter is an on/off code: 0 or 1.
    if (!inRange(trace.filterCode, 0, 1)) {
        log_.print("ERROR! Invalid CDI filter code: %d\n", trace.filterCode);
        return false;
    }
    if (!inRange(trace.correctionsCode, kNoCorrection, kSubtractIdealCourse)) {
        log_.print("ERROR! Invalid flight corrections code: %d\n", trace.correctionsCode);
        return false;
    }
    // Only this corrections code reads past the seven codes; with the others, any extra numbers on
    // the line stay unread.
    if (trace.correctionsCode == kSubtractIdealCourse) {
        // The ideal course follows the seven codes on the trace line.
        const std::vector<double> values = numbers(traceLine, 5);
        // Reported against the trace line as five required inputs, with that line echoed.
        if (values.size() < 5) {
            log_.requiresInputs(command, 5, dataLine, lines_.asRead());
            return false;
        }
        // Stored in line order: "10 20 30 1.5 2.5" gives x 10, z 30 and halfSectorDegrees 2.5.
        trace.idealCourse = {values[0], values[1], values[2], values[3], values[4]};
    }
    // Like a flag, a CDI trace always sums the incident and scattered fields, whatever its
    // field-type code.
    trace.fieldType = kIncidentAndScattered;
    return true;
}

bool ParameterReader::readCourseLine(TraceDefinition& trace, double depth, const std::string& command, int dataLine)
{
    // The line is read before the usesCourse test, so a trace that ignores it still moves past it,
    // and its text is never parsed.
    if (!readLine(kDataLineChars))
        return false;
    if (!trace.usesCourse())
        return true;
    const std::vector<double> v = numbers(lines_.text(), 4);
    if (v.size() < 4) {
        log_.requiresInputs(command, 4, dataLine, lines_.asRead());
        return false;
    }
    SignalLine& course = trace.course;
    // The order on the line is width, balance, SBO phase in degrees, then SBO amplitude.
    course.courseWidth = v[0];
    course.modulationBalance = v[1];
    course.sboPhaseDegrees = v[2];
    course.sboAmplitude = v[3];
    deriveSignals(course, depth);
    return true;
}

bool ParameterReader::readClearanceLine(TraceDefinition& trace, double depth, const std::string& command,
                                        int dataLine)
{
    if (!readLine(kDataLineChars))
        return false;
    if (!trace.usesClearance())
        return true;
    // Seven values in order: width, balance, SBO phase, clearance-to-course, capture angle, SBO
    // amplitude and clearance scale.
    const std::vector<double> v = numbers(lines_.text(), 7);
    if (v.size() < 7) {
        std::fputs("Error in 7 inputs\n", stdout);
        log_.requiresInputs(command, 7, dataLine, lines_.asRead());
        return false;
    }
    SignalLine& clearance = trace.clearance;
    clearance.courseWidth = v[0];
    clearance.modulationBalance = v[1];
    clearance.sboPhaseDegrees = v[2];
    clearance.clearanceToCourse = v[3];
    clearance.captureAngle = v[4];
    clearance.sboAmplitude = v[5];
    clearance.clearanceScale = v[6];
    // Uses the same depth as the course line, so both arrays' m1 and m2 centre on the type's
    // nominal depth.
    deriveSignals(clearance, depth);
    return true;
}

} // namespace fenwave::post
