/*
 * Reads a run's record file in three parts, in order: the VOR line, the flight segment count and
 * its lines, then scatterer groups up to a keyword line or the end of the file. Each record goes
 * to the model input, which checks it. Every record line is echoed to the listing under its header
 * before its field count is checked, so a rejected line still shows. open_run_files must succeed
 * first, because the other readers use listing_ and lines_ without checking them. Each step
 * returns a result code, and kResultDone means the caller may go on.
 */
#include "input/RecordReader.h"

#include "input/FieldScanner.h"
#include "run/ResultCodes.h"
#include "input/VorModelInput.h"

#include <climits>

namespace torvane {

namespace {

// RecordReaderTest compares listings against its own copies of these headers, so a change here
// must be made there too.
constexpr const char* kVorHeader =
    "\"  VOR Freq\"; \"  VOR Type\"; \" Ant Ht Ft\"; "
    "\" CP Rad Ft\"; \"  Ht CP Ft\"; \"  Pos N Ft\"; "
    "\"  Pos E Ft\"; \"Grnd El Ft\"; \" Grnd Type\"\n";
constexpr const char* kSegmentHeader =
    "\" Test Type\"; \" St Radial\"; \"  St DME  \"; "
    "\" St Alt Ft\"; \"End Radial\"; \" End DME  \"; "
    "\"End Alt Ft\"; \"      Step\"\n";
constexpr const char* kScattererHeader =
    "\"  Sct Type\"; \"Sct Rng Ft\"; \" Sct Az Dg\"; "
    "\"Grnd El Ft\"; \"Base Ht Ft\"; \"Len/Dia Ft\"; "
    "\" Ht/Dia Ft\"; \"  Rotat Dg\"; \"   Tilt Dg\"; "
    "\"Cyl Beg Dg\"; \"Cyl End Dg\"; \"Matrl Type\"; "
    "\" Grnd Pres\"\n";

// A group line holding this word and only blanks after it ends the groups.
// "ENVIRONMENT_KEY_VALUES_2" is not the keyword and fails as a group line.
constexpr const char* kKeyword = "ENVIRONMENT_KEY_VALUES";
// Only a wire's kind line may leave out the material field. Other kinds need all three integers.
constexpr int kWireType = 6;

// Integers are echoed through single precision, as every listing column is.
double asEchoedInt(double value)
{
    // A large value rounds to the nearest float. For example, 2147483647 echoes as 2147483648.
    return static_cast<float>(value);
}

void writeEchoRow(std::FILE* listing, std::initializer_list<double> values)
{
    const char* separator = "";
    for (const double value : values) {
        // Each value takes at least 12 characters, so a positive number gets a leading space and
        // the columns read "1.13000E+02;  1.00000E+00".
        std::fprintf(listing, "%s%12.5E", separator, value);
        separator = "; ";
    }
    std::fputs("\n", listing);
}

bool onlyBlanks(const std::string& text, std::size_t from)
{
    // Tabs and returns count as blanks, so a line of tabs, or of a stray return, counts as blank.
    for (std::size_t i = from; i < text.size(); ++i)
        if (text[i] != ' ' && text[i] != '\t' && text[i] != '\r')
            return false;
    return true;
}

bool isKeywordLine(const std::string& line)
{
    // rfind from position 0 matches only at the start of the line. Everything after the keyword
    // must then be blanks.
    return line.rfind(kKeyword, 0) == 0 && onlyBlanks(line, std::char_traits<char>::length(kKeyword));
}

bool isCylinderType(int iType) { return iType == 3 || iType == 4; }

}  // namespace

int RecordReader::open_run_files(const std::string& runDirectory, const std::string& runName)
{
    const std::string listingName = runName + ".prn";
    const std::string inputName = runName + ".dat";
    // The listing is opened first so that a failure to open the input can be written into it. If
    // the listing fails, nothing is written and listing() stays null.
    listing_.reset(std::fopen((runDirectory + listingName).c_str(), "w"));
    if (!listing_)
        return kResultCouldNotOpen;
    const std::string inputPath = runDirectory + inputName;
    input_.reset(std::fopen(inputPath.c_str(), "r"));
    if (!input_) {
        std::fprintf(listing_.get(), "ERROR! Could not open input file %s.\n", inputPath.c_str());
        return kResultCouldNotOpen;
    }
    // The LineReader holds input_'s raw FILE*, so it is built only after input_ opens.
    lines_.emplace(input_.get());
    model_.setNames(runDirectory, inputName, listingName);
    return kResultDone;
}

void RecordReader::closeFiles()
{
    // The LineReader is dropped before the file it reads from is closed.
    lines_.reset();
    input_.reset();
    listing_.reset();
}

std::string RecordReader::readLine()
{
    // A missing line reads as empty, so the field count falls short and the caller reports its own
    // format error.
    return lines_->readLine().value_or(std::string());
}

int RecordReader::read_vor_record()
{
    std::fputs(kVorHeader, listing_.get());
    // The row is echoed before the count check so the listing shows the line that failed.
    const ScannedFields f = scanFields(readLine(), "fdffffffd");
    const auto& v = f.values;
    writeEchoRow(listing_.get(), {v[0], asEchoedInt(v[1]), v[2], v[3], v[4], v[5], v[6], v[7], asEchoedInt(v[8])});
    if (f.count < 9)
        return kResultVorLineFormat;
    VorParameters p;
    p.frequency = v[0];
    p.vorType = static_cast<int>(v[1]);
    p.antennaHeight = v[2];
    p.counterpoiseRadius = v[3];
    p.counterpoiseHeight = v[4];
    p.north = v[5];
    p.east = v[6];
    p.groundElevation = v[7];
    // The VOR parameters are stored before the ground type is checked.
    if (const int code = model_.setVorParameters(p); code != kResultDone)
        return code;
    return model_.setGroundType(static_cast<int>(v[8]));
}

int RecordReader::read_flight_segments()
{
    std::fputs(kSegmentHeader, listing_.get());
    const ScannedFields countField = scanFields(readLine(), "d");
    // A count too large for an int, such as 3000000000, is invalid input and not a format error.
    if (countField.intOutOfRange)
        return kResultInvalidInput;
    if (countField.count < 1)
        return kResultSegmentFormat;
    const int count = static_cast<int>(countField.values[0]);
    // setSegmentCount rejects a negative count. A count of 0 reads no segment lines, and the next
    // line is taken as a group line.
    if (const int code = model_.setSegmentCount(count); code != kResultDone)
        return code;
    for (int i = 0; i < count; ++i) {
        // Words after the eighth field are ignored, so a note may follow the numbers.
        const ScannedFields f = scanFields(readLine(), "dfffffff");
        const auto& v = f.values;
        writeEchoRow(listing_.get(), {asEchoedInt(v[0]), v[1], v[2], v[3], v[4], v[5], v[6], v[7]});
        if (f.count < 8)
            return kResultSegmentFormat;
        const FlightSegmentRecord record{static_cast<int>(v[0]), v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
        if (const int code = model_.setSegment(i, record); code != kResultDone)
            return code;
    }
    return kResultDone;
}

int RecordReader::read_scatterer_groups()
{
    std::fputs(kScattererHeader, listing_.get());
    int nextIndex = 0;
    // total is a long long so the sum can be checked against int before it is narrowed. For
    // example, 1 plus 2147483647 gives 2147483648 and fails.
    long long total = 0;
    while (const std::optional<std::string> line = lines_->readLine()) {
        if (isKeywordLine(*line))
            return kResultDone;
        if (onlyBlanks(*line, 0))
            continue;
        const ScannedFields group = scanFields(*line, "dd");
        if (group.intOutOfRange)
            return kResultInvalidInput;
        if (group.count < 2)
            return kResultScatGroupFormat;
        const int count = static_cast<int>(group.values[0]);
        // Only a flag of 1 includes a group. A negative included count lowers total, and
        // setScattererCount then rejects a negative total; for example, "-2 1" makes total -2.
        const bool included = static_cast<int>(group.values[1]) == 1;
        if (included)
            total += count;
        if (total > INT_MAX || total < INT_MIN)
            return kResultInvalidInput;
        // The count is raised before the group's scatterers are read, so setScatterer accepts
        // indexes up to total minus one.
        if (const int code = model_.setScattererCount(static_cast<int>(total)); code != kResultDone)
            return code;
        // nextIndex carries across groups, so included scatterers fill one table in file order.
        if (const int code = readGroupScatterers(count, included, nextIndex); code != kResultDone)
            return code;
    }
    return kResultDone;
}

int RecordReader::readGroupScatterers(int count, bool included, int& nextIndex)
{
    for (int i = 0; i < count; ++i) {
        // Each scatterer takes a kind line and a parameter line. Both are read even in an excluded
        // group, so its lines are skipped unchecked.
        const std::optional<std::string> kindLine = lines_->readLine();
        const std::optional<std::string> paramLine = lines_->readLine();
        if (!included) {
            // An excluded group that runs out of lines ends quietly. The outer loop then meets the
            // end of the file and finishes.
            if (!paramLine)
                return kResultDone;  // nothing left to skip
            continue;
        }
        const ScannedFields kind = scanFields(kindLine.value_or(std::string()), "ddd");
        const int iType = static_cast<int>(kind.values[0]);
        // The kind line holds type, ground-plane flag and material. At least type and flag are
        // needed, and the material may be left out only for a wire (type 6).
        if (kind.count < 2 || (kind.count < 3 && iType != kWireType))
            return kResultScatKindFormat;
        const ScannedFields f = scanFields(paramLine.value_or(std::string()), "ffffffffff");
        const auto& v = f.values;
        const auto& k = kind.values;
        // The echo puts material (k[2]) before the ground flag (k[1]), matching the order of the
        // header's last two columns.
        writeEchoRow(listing_.get(), {asEchoedInt(k[0]), v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9],
                                      asEchoedInt(k[2]), asEchoedInt(k[1])});
        // Plates and wires need eight numbers. Cylinders (types 3 and 4) also need the two sector
        // angles.
        if (f.count < 8 || (f.count < 10 && isCylinderType(iType)))
            return kResultScatParamFormat;
        ScattererInput in;
        in.iType = iType;
        in.range = v[0];
        in.azimuth = v[1];
        in.groundElevation = v[2];
        in.baseHeight = v[3];
        in.lengthOrDiameter = v[4];
        in.heightOrDiameter = v[5];
        in.rotation = v[6];
        in.tilt = v[7];
        in.sectorStart = v[8];
        in.sectorEnd = v[9];
        // Material 1..11 becomes index 0..10. A value below 1 becomes -1, which setScatterer
        // rejects for plates and cylinders.
        in.materialIndex = k[2] >= 1.0 ? static_cast<int>(k[2]) - 1 : -1;
        in.groundPlaneFlag = static_cast<int>(k[1]);
        if (const int code = model_.setScatterer(nextIndex, in); code != kResultDone)
            return code;
        // The index advances only after a scatterer is stored.
        ++nextIndex;
    }
    return kResultDone;
}

}  // namespace torvane
