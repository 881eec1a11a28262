/*
 * Parses the SY command, which sets the system type, frequency mode, far-field and ground codes
 * and the wavelengths. Also parses the CO/CL array commands, which read element positions and
 * currents and then a pattern line. Every reader takes lines in order from context.deck through
 * nextDataLine and checks each field. On the first bad input it writes an error to context.listing
 * and returns 1; otherwise it returns 0. read_array relies on read_system having run first: 'W'
 * spacing uses carrierWavelength, and the Rayleigh distance uses the array's wavenumber, both set
 * from SY.
 */
#include "fields/ArrayCommands.h"

#include "fields/PatternTable.h"
#include "deck/TextScanner.h"

#include <cmath>
#include <cstdio>

namespace fenwave {

// At the end of the deck the line comes back default-constructed, so callers see empty text and
// fail their input-count check with a requires-inputs message.
DeckLine nextDataLine(Deck& deck)
{
    DeckLine line;
    if (!deck.next(line))
        line = DeckLine{};
    return line;
}

// Piecewise linear in x = |separationKHz| / 2: it is 1.0 below 5, then two falling segments that
// meet at 0.5 when x is 15, then a floor of 0.001 from 42 up. Example: 20 kHz gives x = 10 and
// 1.25 - 0.5 = 0.75; 60 kHz gives x = 30 and 0.2225. The sign of the separation does not matter.
double captureWeight(double separationKHz)
{
    const double x = std::abs(separationKHz * 0.5);
    if (x < 5.0)
        return 1.0;
    if (x < 15.0)
        return 1.25 - 0.05 * x;
    if (x < 42.0)
        return 0.7775 - 0.0185 * x;
    return 0.001;
}

namespace {

// Keeps wavelength and wavenumber (2π / wavelength) in step; the field sums read the wavenumber,
// so set both through here.
void setWavelength(ArrayRecord& array, double wavelength)
{
    array.wavelength = wavelength;
    array.wavenumber = kTwoPi / wavelength;
}

// Reads the frequency line that follows the SY words and branches on the captureFlag that
// read_system has just set.
int readWavelengths(CommandContext& context, AntennaSystem& system)
{
    SystemSettings& settings = system.settings;
    const DeckLine line = nextDataLine(context.deck);
    TextScanner scanner(line.text);
    double values[2] = {0.0, 0.0};
    if (settings.captureFlag == 1) {
        std::fputs("capture effect!\n", stdout);
        if (scanner.numbers(values, 2) < 2) {
            context.listing.requiresInputs("SY", 2, 2, line.asRead());
            return 1;
        }
        // Converts MHz to Hz, and the kHz separation to half of itself in Hz. For example, 110.1
        // MHz and 8 kHz give f = 110100000 and h = 4000, so array 0 is at 110.104 MHz and array 1
        // at 110.096 MHz.
        const double f = values[0] * 1000000.0;
        const double h = values[1] * 1000.0 * 0.5;
        if (f <= 0.0 || f - h <= 0.0) {
            context.listing.print("ERROR! Invalid ILS frequencies: %g MHz, %g kHz.\n", values[0], values[1]);
            return 1;
        }
        // Array 0 takes the upper frequency (shorter wavelength) and array 1 the lower one; the
        // carrier lies between them.
        setWavelength(system.arrays[0], kSpeedOfLight / (f + h));
        settings.carrierWavelength = kSpeedOfLight / f;
        setWavelength(system.arrays[1], kSpeedOfLight / (f - h));
        settings.captureWeight = captureWeight(values[1]);
        return 0;
    }
    // Single frequency: only array 0 and the carrier get a wavelength, while array 1 and
    // captureWeight keep whatever they held.
    std::fputs("self-clearing\n", stdout);
    if (scanner.numbers(values, 1) < 1) {
        context.listing.requiresInputs("SY", 1, 2, line.asRead());
        return 1;
    }
    if (values[0] <= 0.0) {
        context.listing.print("ERROR! Invalid ILS frequency: %g MHz.\n", values[0]);
        return 1;
    }
    settings.carrierWavelength = kSpeedOfLight / (values[0] * 1000000.0);
    setWavelength(system.arrays[0], settings.carrierWavelength);
    return 0;
}

} // namespace

// Each of the four words is judged by its first letter, case-insensitively, and stored as soon as
// it passes. A failure on a later word or on the frequency line therefore leaves the earlier
// settings changed.
int read_system(CommandContext& context, AntennaSystem& system)
{
    SystemSettings& settings = system.settings;
    const DeckLine line = nextDataLine(context.deck);
    TextScanner scanner(line.text);
    std::string words[4];
    if (scanner.words(words, 4) < 4) {
        context.listing.requiresInputs("SY", 4, 1, line.asRead());
        return 1;
    }
    std::printf("%s %s %s %s\n", words[0].c_str(), words[1].c_str(), words[2].c_str(), words[3].c_str());

    const char type = upperFirst(words[0]);
    if (type != 'G' && type != 'L') {
        context.listing.print("ERROR! Unknown system type: %s\n", words[0].c_str());
        return 1;
    }
    settings.systemType = type;

    // The first letter is rewritten in place, so the error message shows it upper-cased (q becomes
    // Q), while the other codes echo what was typed.
    words[1][0] = upperFirst(words[1]);
    std::printf("%s2\n", words[1].c_str());
    if (words[1][0] != 'C' && words[1][0] != 'S') {
        context.listing.print("ERROR! Unknown ILS frequency type: %s.\n", words[1].c_str());
        return 1;
    }
    // Must be stored before readWavelengths, which chooses its path from it.
    settings.captureFlag = words[1][0] == 'C' ? 1 : 0;
    std::printf("%i\n", settings.captureFlag);

    const char farField = upperFirst(words[2]);
    if (farField != 'A' && farField != 'F' && farField != 'N') {
        context.listing.print("ERROR! Unknown far-field code: %s.\n", words[2].c_str());
        return 1;
    }
    settings.farField = farField;

    const char ground = upperFirst(words[3]);
    if (ground != 'F' && ground != 'G') {
        context.listing.print("ERROR! Unknown ground plane code: %s.\n", words[3].c_str());
        return 1;
    }
    settings.groundPlane = ground;
    return readWavelengths(context, system);
}

namespace {

struct ArrayUnits {
    double spacing = 1.0;
    bool decibels = false;
    bool radians = false;
};

// Turns the three unit words of the CO/CL first line into a spacing factor and two flags. 'F'
// gives factor 1, 'M' multiplies by kFeetPerMetre and 'W' by the carrier wavelength, so 'W' has a
// meaningful value only after SY.
int readArrayUnits(CommandContext& context, const SystemSettings& settings, const std::string* words,
                   ArrayUnits& units)
{
    switch (upperFirst(words[0])) {
    case 'F': units.spacing = 1.0; break;
    case 'M': units.spacing = kFeetPerMetre; break;
    case 'W': units.spacing = settings.carrierWavelength; break;
    default:
        context.listing.print("ERROR! Unknown antenna spacing units code: %s.\n", words[0].c_str());
        return 1;
    }
    const char amplitude = upperFirst(words[1]);
    if (amplitude != 'D' && amplitude != 'M') {
        context.listing.print("ERROR! Unknown antenna amplitude units code: %s\n", words[1].c_str());
        return 1;
    }
    units.decibels = amplitude == 'D';
    const char phase = upperFirst(words[2]);
    if (phase != 'D' && phase != 'R') {
        context.listing.print("ERROR! Unknown antenna phase units code: %s\n", words[2].c_str());
        return 1;
    }
    units.radians = phase == 'R';
    return 0;
}

} // namespace

// Reads, in order: a line with the element count and three unit words; a placement line (x and y
// offsets, z offset, rotation in degrees, optional 0/1 error flag); one line per element; and a
// pattern line. `array` indexes both system.arrays and system.patterns.
int read_array(CommandContext& context, AntennaSystem& system, int array, RandomSource& random)
{
    ArrayRecord& record = system.arrays[array];
    const std::string& code = context.code;

    DeckLine line = nextDataLine(context.deck);
    TextScanner first(line.text);
    int count = 0;
    std::string words[3];
    if (!first.integer(count) || first.words(words, 3) < 3) {
        context.listing.requiresInputs(code, 4, 1, line.asRead());
        return 1;
    }
    // Accepted counts run from 1 to kMaxElements.
    if (count > kMaxElements) {
        context.listing.print("ERROR! %d is too many array elements.  Limit: %d\n", count, kMaxElements);
        return 1;
    }
    if (count < 1) {
        context.listing.print("ERROR! %d is too few array elements.  Minimum: %d\n", count, 1);
        return 1;
    }
    ArrayUnits units;
    if (readArrayUnits(context, system.settings, words, units) != 0)
        return 1;

    line = nextDataLine(context.deck);
    TextScanner second(line.text);
    double placement[4] = {0.0, 0.0, 0.0, 0.0};   // offset x, y, z offset, rotation
    const int placed = second.numbers(placement, 4);
    if (placed > 0)
        record.offsetX = placement[0];
    if (placed > 1)
        record.offsetY = placement[1];
    if (placed < 4) {
        context.listing.requiresInputs(code, 4, 2, line.asRead());
        return 1;
    }
    const double rotation = placement[3] * kDegree;
    // The flag is optional: when no integer follows the four numbers it stays 0.
    int errorFlag = 0;
    second.integer(errorFlag);
    if (errorFlag != 0 && errorFlag != 1) {
        context.listing.print("ERROR! Invalid random DU error flag: %d\n", errorFlag);
        return 1;
    }
    // Seeding from the clock makes perturbed runs differ from one another.
    if (errorFlag == 1)
        random.seed(static_cast<std::uint32_t>(std::time(nullptr)));

    Vec3 sum;
    for (int i = 0; i < count; ++i) {
        line = nextDataLine(context.deck);
        // The first six characters of an element line are a label and are skipped. A line of six
        // characters or fewer yields no numbers and fails the check below.
        TextScanner element(line.text.size() > 6 ? std::string_view(line.text).substr(6) : std::string_view());
        // v holds x, y, z, CSB amplitude, CSB phase, SBO amplitude and SBO phase.
        double v[7];
        if (element.numbers(v, 7) < 7) {
            context.listing.requiresInputs(code, 7, i + 3, line.asRead());
            return 1;
        }
        double x = v[0];
        double y = v[1];
        // Rotation turns the raw x, y about the origin before scaling and offsets: at 90 degrees,
        // (1, 0) becomes (0, 1).
        if (rotation != 0.0) {
            x = v[0] * std::cos(rotation) - v[1] * std::sin(rotation);
            y = v[0] * std::sin(rotation) + v[1] * std::cos(rotation);
        }
        // Offsets are added after scaling, so they are given in the base unit, not in the spacing
        // unit.
        const Vec3 position{x * units.spacing + record.offsetX, y * units.spacing + record.offsetY,
                            v[2] * units.spacing + placement[2]};
        record.elements[i] = position;
        sum = sum + position;

        // Decibels become linear amplitude, so 20 dB gives 10. Radian phases become degrees, so
        // the perturbation below and the final conversion both work in degrees.
        double csbAmplitude = units.decibels ? std::pow(10.0, v[3] / 20.0) : v[3];
        double sboAmplitude = units.decibels ? std::pow(10.0, v[5] / 20.0) : v[5];
        double csbPhase = units.radians ? v[4] / kDegree : v[4];
        double sboPhase = units.radians ? v[6] / kDegree : v[6];
        // Each amplitude moves by a gauss_random draw taken as a percentage of itself, and each
        // phase by a draw in degrees.
        if (errorFlag == 1) {
            csbAmplitude += random.gauss_random() * csbAmplitude / 100.0;
            sboAmplitude += random.gauss_random() * sboAmplitude / 100.0;
            csbPhase += random.gauss_random();
            sboPhase += random.gauss_random();
        }
        record.csb[i] = std::polar(1.0, csbPhase * kDegree) * csbAmplitude;
        record.sbo[i] = std::polar(1.0, sboPhase * kDegree) * sboAmplitude;
        // For a localizer the SBO current is turned a quarter cycle, which multiplies it by about
        // i, so 3 becomes 3i. Glide-slope currents keep their phase.
        if (system.settings.systemType == 'L')
            record.sbo[i] *= Complex(std::cos(1.570796326795), std::sin(1.570796326795));
    }
    // The phase centre is the mean element position.
    record.phaseCentre = sum * (1.0 / count);

    // The aperture is the distance between the first and last elements as listed, not the widest
    // pair. With k = 2π/λ, D²k/π equals 2D²/λ. Only the largest value over all arrays read so far
    // is kept.
    const double aperture = (record.elements[count - 1] - record.elements[0]).length();
    const double rayleigh = aperture * aperture * record.wavenumber / kPi;
    if (rayleigh > system.settings.largestRayleighDistance)
        system.settings.largestRayleighDistance = rayleigh;

    // The pattern line is line count + 3 of the command, because two header lines and count
    // element lines precede it.
    if (read_pattern(context, system.patterns[array], count + 3, rotation) != 0)
        return 1;
    // Set last, so a command that fails anywhere keeps the earlier element count, although element
    // positions and currents already read have been overwritten.
    record.elementCount = count;
    return 0;
}

namespace {

// Reads numbers in free format after line `lineNumber` of the command and
// moves `lineNumber` to the last line taken.
int readTableNumbers(CommandContext& context, int count, int& lineNumber, std::vector<double>& out)
{
    int linesUsed = 0;
    std::string last;
    const auto result = context.deck.readNumbers(static_cast<std::size_t>(count), out, linesUsed, last);
    lineNumber += linesUsed;
    if (result == Deck::NumbersResult::Ok)
        return 0;
    context.listing.requiresInputs(context.code, count, lineNumber, last);
    return 1;
}

// completePatternTable may add end points and mirror the table, so the limit is checked on the
// completed size: 200 points from 0 to 99.5 degrees grow to 401 and are refused. The check comes
// before the copies, so at most kMaxPatternPoints entries are written.
int storeTable(CommandContext& context, PatternRecord& pattern, PatternTable& table)
{
    completePatternTable(table);
    const int completed = static_cast<int>(table.angles.size());
    if (completed > kMaxPatternPoints) {
        context.listing.print("ERROR! %d is too many radiation pattern points. Limit: %d\n", completed,
                              kMaxPatternPoints);
        return 1;
    }
    pattern.pointCount = completed;
    std::copy(table.angles.begin(), table.angles.end(), pattern.angles.begin());
    std::copy(table.values.begin(), table.values.end(), pattern.values.begin());
    return 0;
}

// A positive count means values at 0, 10, 20 ... degrees, so 19 values cover 0 to 180. A negative
// count means that many angles are read before the values. Angles and values may each span several
// lines.
int readNumericPattern(CommandContext& context, PatternRecord& pattern, int signedCount, const std::string& units,
                       int lineNumber)
{
    const char unitsCode = upperFirst(units);
    if (unitsCode != 'D' && unitsCode != 'M') {
        context.listing.print("ERROR! Unknown radiation pattern units code: %s\n", units.c_str());
        return 1;
    }
    // Widened first: the most negative count has no negative in an int.
    const long long magnitude = signedCount < 0 ? -static_cast<long long>(signedCount) : signedCount;
    if (magnitude > kMaxPatternPoints) {
        context.listing.print("ERROR! %lld is too many radiation pattern points. Limit: %d\n", magnitude,
                              kMaxPatternPoints);
        return 1;
    }
    const int n = static_cast<int>(magnitude);
    if (n == 0) {
        context.listing.print("ERROR! Number of radiation pattern points is 0.\n");
        return 1;
    }
    PatternTable table;
    if (signedCount > 0) {
        for (int i = 0; i < n; ++i)
            table.angles.push_back(10.0 * i);
    } else if (readTableNumbers(context, n, lineNumber, table.angles) != 0) {
        return 1;
    }
    if (readTableNumbers(context, n, lineNumber, table.values) != 0)
        return 1;
    // Decibel values become linear amplitudes; for example, -6 gives about 0.501.
    if (unitsCode == 'D')
        for (double& value : table.values)
            value = std::pow(10.0, value / 20.0);
    return storeTable(context, pattern, table);
}

} // namespace

int read_pattern(CommandContext& context, PatternRecord& pattern, int lineNumber, double rotation)
{
    const DeckLine line = nextDataLine(context.deck);
    TextScanner scanner(line.text);
    std::string first;
    double angle = 0.0;
    std::string units;
    // got counts the leading tokens read in order (word, angle, units word) and stops at the first
    // one missing.
    const int got = !scanner.word(first) ? 0 : !scanner.number(angle) ? 1 : !scanner.word(units) ? 2 : 3;

    int signedCount = 0;
    // A first token that parses as an integer selects a numeric table and also needs the units
    // word. Anything else is a code letter and needs only the angle.
    if (TextScanner(first).integer(signedCount)) {
        if (got < 3) {
            context.listing.requiresInputs(context.code, 3, lineNumber, line.asRead());
            return 1;
        }
        pattern.code = 'I';
        if (readNumericPattern(context, pattern, signedCount, units, lineNumber) != 0)
            return 1;
    } else {
        if (got < 2) {
            context.listing.requiresInputs(context.code, 2, lineNumber, line.asRead());
            return 1;
        }
        const char code = upperFirst(first);
        // 'D' and 'G' are computed by formula in pattern_gain and carry no points; 'F' and 'M'
        // load a table from builtInPattern.
        if (code == 'D' || code == 'G') {
            pattern.code = code;
            pattern.pointCount = 0;
        } else if (code == 'F' || code == 'M') {
            pattern.code = code;
            PatternTable table = builtInPattern(code);
            if (storeTable(context, pattern, table) != 0)
                return 1;
        } else {
            context.listing.print("ERROR! Unrecognized antenna code: %s\n", first.c_str());
            return 1;
        }
    }
    // The angle is in degrees, while the rotation from the placement line is already in radians.
    // Orientation is set only when everything before has succeeded.
    pattern.orientation = angle * kDegree + rotation;
    return 0;
}

} // namespace fenwave
