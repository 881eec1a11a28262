/*
 * Reads the FP flight-profile command and the SG track command, and sizes the point stores they
 * fill. read_flight_profile reads the unit and course words, the back/r/s line and a pattern line
 * or user file name, then a speed line. It builds points either from PatternGeometry (patterns A
 * to D) or from a user file read in two passes, a survey and then the store. writePoints writes
 * each point to the flight store while summing path time, and finishRun turns that sum into the
 * run's sample time and filter time constant. read_track depends on those: it splits track
 * segments into one record per flight point at the sample time, then scan_plate_centre looks ahead
 * in the deck for SP commands. A new FP releases any track, because track records are tied to the
 * old points.
 */
#include "fields/FlightProfile.h"

#include "fields/ArrayCommands.h"
#include "deck/TextFile.h"
#include "deck/TextScanner.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

namespace fenwave {

void PointStores::releaseAll()
{
    flight.release();
    field.release();
    track.release();
}

namespace {

// The field file's head and two field records with the position per point,
// and the least a table row takes: three positions and one array's two
// magnitudes, "%10.2f %10.2f %10.2f %10.4e %10.4e" and the line end.
constexpr std::uint64_t kFieldFileHead = 20;
// 2 records of 18 doubles plus a 3-double position: 288 + 24 = 312 bytes. The row minimum is five
// 10-wide fields, four blanks and a line end: 50 + 4 + 1 = 55.
constexpr std::uint64_t kFieldFilePerPoint = 312;
constexpr std::uint64_t kTableRowAtLeast = 55;

// Takes `bytes` from the memory left when they fit.
bool takeMemory(std::uint64_t& memoryLeft, std::uint64_t bytes, bool forceFile)
{
    // forceFile sends every store to a scratch file. Otherwise the bytes are taken from one shared
    // budget, so the first store to ask can leave too little for the second.
    if (forceFile || bytes > memoryLeft)
        return false;
    memoryLeft -= bytes;
    return true;
}

} // namespace

StoreSetUp alloc_point_stores(const std::string& scratchDirectory, int count, PointStores& stores,
                              const std::atomic<bool>* stop, MachineRoom* measured)
{
    // A negative count sizes the stores as zero points.
    const std::uint64_t n = static_cast<std::uint64_t>(std::max(count, 0));
    const MachineRoom room = stores.measureRoom(scratchDirectory);
    if (measured != nullptr)
        *measured = room;
    std::uint64_t memoryLeft = room.memory;
    const std::uint64_t flightBytes = PointStore<FlightPoint>::recordBytes(n);
    const std::uint64_t fieldBytes = PointStore<FieldRecord>::recordBytes(n);
    // The flight store is offered memory first, and the field store gets only what is left.
    const bool flightInMemory = takeMemory(memoryLeft, flightBytes, stores.forceScratchFiles);
    const bool fieldInMemory = takeMemory(memoryLeft, fieldBytes, stores.forceScratchFiles);
    // A file-backed field store is rewritten into a second file by every pass.
    const std::uint64_t disk = kFieldFileHead + n * (kFieldFilePerPoint + kTableRowAtLeast) +
                               (flightInMemory ? 0 : flightBytes) + (fieldInMemory ? 0 : 2 * fieldBytes);
    // Checked before either store is prepared, so NoRoom leaves both untouched. For example, 1000
    // points with both stores in memory need 20 + 1000·367 = 367020 bytes of disk.
    if (disk > room.disk)
        return StoreSetUp::NoRoom;

    const auto size = static_cast<std::size_t>(n);
    stores.flight.prepare(size, scratchDirectory + "flight.tmp", !flightInMemory, false);
    stores.secondFieldFile = scratchDirectory + "fields1.tmp";
    // The result depends on the field store's prepare, the only one given the stop flag. If it
    // fails and stop is set, Stopped is reported, else CannotWrite.
    if (stores.field.prepare(size, scratchDirectory + "fields.tmp", !fieldInMemory, true, stop))
        return StoreSetUp::Ready;
    return stop != nullptr && stop->load() ? StoreSetUp::Stopped : StoreSetUp::CannotWrite;
}

namespace {

struct ProfileUnits {
    double distance = 1.0;
    double velocity = 1.0;
    bool backCourse = false;
};

// Reads words 1 to 3: distance units F/M/N, velocity units F/K/N/M and the course flag F or B.
// Each unit becomes a factor to feet or ft/s. Any unknown word lists an error and returns 1 with
// `units` partly set.
int readProfileUnits(CommandContext& context, const std::string* words, ProfileUnits& units)
{
    switch (upperFirst(words[1])) {
    case 'F': units.distance = 1.0; break;
    case 'M': units.distance = kFeetPerMetre; break;
    case 'N': units.distance = kFeetPerNauticalMile; break;
    default:
        context.listing.print("ERROR! Unrecognized flight pattern distance units: %s.\n", words[1].c_str());
        return 1;
    }
    switch (upperFirst(words[2])) {
    case 'F': units.velocity = 1.0; break;
    case 'K':
    case 'N': units.velocity = kFeetPerSecondPerKnot; break;
    case 'M': units.velocity = kFeetPerMetre; break;
    default:
        context.listing.print("ERROR! Unrecognized flight pattern velocity units: %s.\n", words[2].c_str());
        return 1;
    }
    const char course = upperFirst(words[3]);
    if (course != 'F' && course != 'B') {
        context.listing.print("ERROR! Invalid value for backcourse flag: %s\n", words[3].c_str());
        return 1;
    }
    units.backCourse = course == 'B';
    return 0;
}

// The geometry of patterns A to D, ready to lay down point i.
struct PatternGeometry {
    char code = 'A';
    bool backCourse = false;
    double start = 0.0;
    double step = 0.0;
    double v = 0.0;         // signed speed, ft/s
    double r = 0.0;
    double s = 0.0;
    // A
    double psi = 0.0;
    double gamma = 0.0;
    double h0 = 0.0;
    double hF = 0.0;
    double hL = 0.0;
    double levelOff = 0.0;
    double floorDistance = 0.0;
    double offset = 0.0;    // O
    double switchDistance = 0.0;
    // B, C, D
    double height = 0.0;
    double radius = 0.0;

    // d = start + i·step is the distance, or for C and D the angle in degrees, along the pattern.
    // A walks a line along psi from (r, s): before switchDistance y stays at s and only x moves
    // (negated on back course), and the height is level, floor or glide slope. B is a level line
    // at `height`, and C and D a level circle of `radius` about (r, s).
    FlightPoint point(int i) const
    {
        FlightPoint p;
        const double d = i * step + start;
        if (code == 'A') {
            const double e = d + offset;
            p.position.x = e * std::cos(psi) + r;
            if (d <= switchDistance) {
                p.position.y = s;
                p.velocity = {backCourse ? -v : v, 0.0, 0.0};
            } else {
                p.position.y = e * std::sin(psi) + s;
                p.velocity = {v * std::cos(psi), v * std::sin(psi), 0.0};
            }
            // Level-off is tested before the floor, so when both hold the point flies at hL. On
            // the slope, gamma 3° and h0 0 give z = 1000·tan 3° ≈ 52.4 at d = 1000.
            if (d >= levelOff) {
                p.position.z = hL;
            } else if (d <= floorDistance) {
                p.position.z = hF;
            } else {
                p.velocity.x *= std::cos(gamma);
                p.velocity.y *= std::cos(gamma);
                p.position.z = d * std::tan(gamma) + h0;
                p.velocity.z = v * std::sin(gamma);
            }
        } else if (code == 'B') {
            p.position = {d * std::cos(psi) + r, d * std::sin(psi), height};
            p.velocity = {v * std::cos(psi), v * std::sin(psi), 0.0};
        } else {
            const double phi = d * kDegree;
            p.position = {radius * std::cos(phi) + r, radius * std::sin(phi) + s, height};
            p.velocity = {-v * std::sin(phi), v * std::cos(phi), 0.0};
        }
        return p;
    }
};

struct ProfileLines {
    double back = 0.0;
    double r = 0.0;
    double s = 0.0;
    double line3[8] = {};
    int line3Count = 0;
    double speed = 0.0;
};

// Turns the numbers of lines 2 to 4 into the geometry and the point count.
int setUpGeometry(CommandContext& context, const SystemSettings& settings, const ProfileUnits& units,
                  const ProfileLines& lines, PatternGeometry& g, int& count)
{
    const double df = units.distance;
    const double* v = lines.line3;
    g.backCourse = units.backCourse;
    g.r = lines.r * df;
    g.s = lines.s * df;
    double end = 0.0;
    if (g.code == 'A') {
        const double back = lines.back * df;
        g.start = v[0] * df;
        end = v[1] * df;
        g.step = v[2] * df;
        g.levelOff = v[5] * df;
        g.h0 = v[6];
        g.hF = lines.line3Count >= 8 ? v[7] : v[6];
        if (v[4] == 0.0) {
            context.listing.print("ERROR! Glide angle of flight pattern A must not be 0.\n");
            return 1;
        }
        // With system type 'G', pattern A ignores the lateral offset s.
        if (settings.systemType == 'G')
            g.s = 0.0;
        double psiDegrees = v[3];
        double o = -g.r;
        if (g.backCourse) {
            o = -g.r - back;
            psiDegrees += 180.0;
        }
        g.psi = psiDegrees * kDegree;
        g.gamma = v[4] * kDegree;
        // hL is the height reached at |levelOff| on the slope, and floorDistance is where the
        // slope reaches hF. With hF = h0, floorDistance works out to 0.
        g.hL = std::abs(g.levelOff) * std::tan(g.gamma) + g.h0;
        g.floorDistance = std::abs(g.levelOff) - (g.hL - g.hF) / std::tan(g.gamma);
        // Dividing by cos psi makes x = d·cos psi + o + r, which is d·cos psi on front course and
        // d·cos psi - back on back course.
        g.offset = o / std::cos(g.psi);
        // With psi near zero every point takes the straight branch. With s near zero the switch
        // falls at e = 0. Otherwise it falls below both ends, so no point takes it.
        if (std::abs(g.psi) < 0.0001)
            g.switchDistance = std::max(g.start, end) + 1.0;
        else if (std::abs(g.s) < 0.005)
            g.switchDistance = -g.offset;
        else
            g.switchDistance = std::min(g.start, end) - 1.0;
    } else if (g.code == 'B') {
        // B converts each elevation angle to a ground distance, height / tan(angle), so a zero
        // tangent would divide by zero.
        if (std::tan(v[0] * kDegree) == 0.0 || std::tan(v[1] * kDegree) == 0.0) {
            context.listing.print("ERROR! Elevation angle of flight pattern B must not be 0.\n");
            return 1;
        }
        g.psi = (g.backCourse ? v[3] + 180.0 : v[3]) * kDegree;
        g.height = v[4];
        g.start = g.height / std::tan(v[0] * kDegree);
        end = g.height / std::tan(v[1] * kDegree);
        g.step = v[2] * df;
    } else {
        g.start = g.backCourse ? v[0] + 180.0 : v[0];
        end = g.backCourse ? v[1] + 180.0 : v[1];
        g.step = v[2];
        g.radius = v[3] * df;
        g.height = v[4];
    }
    if (g.step == 0.0) {
        context.listing.print("ERROR! Flight pattern step must not be 0.\n");
        return 1;
    }
    if (lines.speed == 0.0) {
        context.listing.print("ERROR! Flight speed must not be 0.\n");
        return 1;
    }
    // Step and speed take the sign of end - start so that i walks from start to end. The count
    // rounds the step count and adds one: 0 to 1000 by 100 gives 11.5, stored as 11.
    const double sign = end - g.start < 0.0 ? -1.0 : 1.0;
    g.step = sign * std::abs(g.step);
    g.v = sign * std::abs(lines.speed) * units.velocity;
    const double points = (end - g.start) / g.step + 1.5;
    // Written as a negation so that a NaN count is refused too.
    if (!(points < static_cast<double>(INT_MAX))) {
        context.listing.print("ERROR! Too many flight points: %.0f.\n", points);
        return 1;
    }
    count = static_cast<int>(points);
    return 0;
}

// Zero points pass. A single moving point is refused because finishRun divides path time by count
// - 1.
int refuseSinglePoint(CommandContext& context, int count)
{
    if (count == 1) {
        context.listing.print("ERROR! A flight profile of one point has no sample time.\n");
        return 1;
    }
    if (count < 0) {
        context.listing.print("ERROR! Invalid number of flight points: %d.\n", count);
        return 1;
    }
    return 0;
}

// Every flight point, and the path to it, in finite numbers.
int refuseNonFinite(CommandContext& context, int index, const FlightPoint& p, double pathTime)
{
    const double values[] = {p.position.x, p.position.y, p.position.z, p.velocity.x, p.velocity.y, p.velocity.z,
                             pathTime};
    for (const double v : values) {
        if (!std::isfinite(v)) {
            context.listing.print("ERROR! Flight point %d: a value is not a finite number.\n", index + 1);
            return 1;
        }
    }
    return 0;
}

// Builds each point with makePoint, checks it for finite values and writes it. pathTime sums
// segment length / |speed|. A stop request returns kCommandInterrupted, and a write failure lists
// the file and returns 1.
int writePoints(CommandContext& context, PointStores& stores, int count,
                const std::function<int(int, FlightPoint&, double&)>& makePoint, double& pathTime)
{
    StoreCursor<FlightPoint> writer(stores.flight, StoreCursor<FlightPoint>::Mode::Write);
    const auto failWrite = [&context, &stores] {
        context.listing.print("ERROR! Cannot write scratch file %s\n", stores.flight.path().c_str());
        return 1;
    };
    if (!writer.ok())
        return failWrite();
    pathTime = 0.0;
    FlightPoint previous;
    for (int i = 0; i < count; ++i) {
        if (context.stopRequested())
            return kCommandInterrupted;
        FlightPoint p;
        double speed = 0.0;
        if (makePoint(i, p, speed) != 0)
            return 1;
        // A point without speed adds no time: it may only stand where the
        // previous point stood, or belong to a profile of fixed points.
        if (i > 0 && speed != 0.0)
            pathTime += (p.position - previous.position).length() / std::abs(speed);
        if (refuseNonFinite(context, i, p, pathTime) != 0)
            return 1;
        if (!writer.put(p))
            return failWrite();
        previous = p;
    }
    return writer.close() ? 0 : failWrite();
}

int prepareStores(CommandContext& context, PointStores& stores, int count)
{
    MachineRoom room;
    switch (alloc_point_stores(context.scratchDirectory, count, stores, context.stopRequest, &room)) {
    case StoreSetUp::Ready:
        return 0;
    case StoreSetUp::Stopped:
        return kCommandInterrupted;
    case StoreSetUp::NoRoom:
        context.listing.print("ERROR! The stores of %d flight points do not fit in the free memory (%llu MB) and "
                              "scratch disk (%llu MB).\n",
                              count, megabytes(room.memory), megabytes(room.disk));
        return 1;
    case StoreSetUp::CannotWrite:
        break;
    }
    context.listing.print("ERROR! Cannot write scratch file %s\n", stores.field.path().c_str());
    return 1;
}

// sampleTime is the mean time per interval, so 100 s over 11 points gives 10 s. For a moving
// profile a speed of 0 makes the time constant infinite, which is refused.
int finishRun(CommandContext& context, FlightRun& run, int count, double pathTime, double speed, bool fixedPoints)
{
    run.pointCount = count;
    run.fixedPoints = fixedPoints;
    // Fixed points have neither a time between them nor a receiver filter.
    run.sampleTime = count > 1 && !fixedPoints ? pathTime / (count - 1) : 0.0;
    run.timeConstant = count > 0 && !fixedPoints ? std::abs(84.39 / speed) : 0.0;
    if (std::isfinite(run.timeConstant))
        return 0;
    context.listing.print("ERROR! Flight speed %g gives no finite filter time constant.\n", speed);
    return 1;
}

int unexpectedEndOfProfile(CommandContext& context)
{
    context.listing.print("ERROR! Unexpected end of file while ");
    context.listing.print("reading user-defined flight profile.\n");
    return 1;
}

int couldNotOpen(CommandContext& context, const std::string& name, TextFile::Opened opened)
{
    if (opened == TextFile::Opened::NotRegular)
        context.listing.print("ERROR! File %s is not a regular file.\n", name.c_str());
    else
        context.listing.print("ERROR! Could not open file %s\n", name.c_str());
    return 1;
}

// One point of a user profile in feet and ft/s; false when the file ends first.
bool readUserPoint(NumberReader& reader, const ProfileUnits& units, const ProfileLines& lines, FlightPoint& p)
{
    double pos[3];
    double vel[3];
    if (!reader.numbers(pos, 3) || !reader.numbers(vel, 3))
        return false;
    const double df = units.distance;
    const double vf = units.velocity;
    p.position = {pos[0] * df + lines.r * df, pos[1] * df + lines.s * df, pos[2] * df};
    p.velocity = {vel[0] * vf, vel[1] * vf, vel[2] * vf};
    return true;
}

// What the whole profile holds, learnt before any point is stored: whether
// every point stands still, and the first point (from 1) that moves away
// from its predecessor without a speed to divide its path by.
struct ProfileSurvey {
    bool allStill = true;
    int movesWithoutSpeed = 0;
};

// The first pass reads every point without storing it. A moving profile is refused if any point
// changes position with zero velocity, while a profile of only still points is allowed.
int surveyUserProfile(CommandContext& context, NumberReader& reader, int count, const ProfileUnits& units,
                      const ProfileLines& lines, ProfileSurvey& survey)
{
    FlightPoint previous;
    for (int i = 0; i < count; ++i) {
        if (context.stopRequested())
            return kCommandInterrupted;
        FlightPoint p;
        if (!readUserPoint(reader, units, lines, p))
            return unexpectedEndOfProfile(context);
        if (refuseNonFinite(context, i, p, 0.0) != 0)
            return 1;
        const bool still = p.velocity.length() == 0.0;
        survey.allStill = survey.allStill && still;
        if (i > 0 && still && survey.movesWithoutSpeed == 0 && (p.position - previous.position).length() != 0.0)
            survey.movesWithoutSpeed = i + 1;
        previous = p;
    }
    if (!survey.allStill && survey.movesWithoutSpeed != 0) {
        context.listing.print("ERROR! Flight speed must not be 0 at point %d of the user-defined flight profile.\n",
                              survey.movesWithoutSpeed);
        return 1;
    }
    return 0;
}

int readUserProfile(CommandContext& context, const std::string& name, const ProfileUnits& units,
                    const ProfileLines& lines, FlightRun& run, PointStores& stores)
{
    TextFile file;
    if (const TextFile::Opened opened = file.open(name); opened != TextFile::Opened::Yes)
        return couldNotOpen(context, name, opened);
    const DeckLine first = file.nextOrEmpty();
    int count = 0;
    if (!TextScanner(first.text).integer(count)) {
        context.listing.requiresInputs("FP User", 1, 4, first.asRead());
        return 1;
    }
    if (count < 0)
        return refuseSinglePoint(context, count);
    // Six numbers a point, each at least one character: a count that the rest
    // of the file cannot hold is refused before it is read.
    const std::uint64_t pointsStart = file.position();
    // At six characters or more per point, 60 bytes left can hold at most 10 points. The min()
    // keeps the subtraction from wrapping below zero.
    if (static_cast<std::uint64_t>(count) > (file.size() - std::min(pointsStart, file.size())) / 6)
        return unexpectedEndOfProfile(context);
    NumberReader reader(file);
    ProfileSurvey survey;
    if (const int rc = surveyUserProfile(context, reader, count, units, lines, survey); rc != 0)
        return rc;
    // One still point counts as a fixed profile and so escapes the single-point refusal, while a
    // count of 0 never does.
    const bool fixedPoints = count > 0 && survey.allStill;
    if (!fixedPoints && refuseSinglePoint(context, count) != 0)
        return 1;
    if (const int rc = prepareStores(context, stores, count); rc != 0)
        return rc;

    // The second pass re-reads the same points from their start once the stores exist.
    if (!file.seek(pointsStart))
        return unexpectedEndOfProfile(context);
    reader.restart();
    double speedSum = 0.0;
    const auto makePoint = [&](int, FlightPoint& p, double& speed) {
        if (!readUserPoint(reader, units, lines, p))
            return unexpectedEndOfProfile(context);
        speed = p.velocity.length();
        speedSum += speed;
        return 0;
    };
    double pathTime = 0.0;
    if (const int rc = writePoints(context, stores, count, makePoint, pathTime); rc != 0)
        return rc;
    // The filter time constant uses the mean of the points' speeds.
    return finishRun(context, run, count, pathTime, count > 0 ? speedSum / count : 0.0, fixedPoints);
}

} // namespace

int read_flight_profile(CommandContext& context, const SystemSettings& settings, FlightRun& run, PointStores& stores)
{
    // A new profile ends any track: its records belong to the old points.
    stores.track.release();

    DeckLine line = nextDataLine(context.deck);
    TextScanner first(line.text);
    std::string words[4];
    for (int i = 0; i < 4; ++i) {
        if (!first.word(words[i])) {
            context.listing.requiresInputs("FP", 4, 1, line.asRead());
            return 1;
        }
    }
    ProfileUnits units;
    if (readProfileUnits(context, words, units) != 0)
        return 1;

    ProfileLines lines;
    line = nextDataLine(context.deck);
    TextScanner second(line.text);
    double backRS[3];
    if (second.numbers(backRS, 3) < 3) {
        context.listing.requiresInputs("FP", 3, 2, line.asRead());
        return 1;
    }
    lines.back = std::abs(backRS[0]);
    lines.r = backRS[1];
    lines.s = backRS[2];

    line = nextDataLine(context.deck);
    PatternGeometry geometry;
    geometry.code = upperFirst(words[0]);
    if (std::string("ABCDU").find(geometry.code) == std::string::npos || geometry.code == '\0') {
        context.listing.print("ERROR! Unrecognized flight pattern code: %s\n", words[0].c_str());
        return 1;
    }
    if (geometry.code == 'U') {
        const std::string name = trim_blanks(line.text);
        if (name.empty()) {
            context.listing.requiresInputs("FP", 1, 3, line.asRead());
            return 1;
        }
        return readUserProfile(context, name, units, lines, run, stores);
    }
    TextScanner third(line.text);
    // A reads up to 8 numbers, the last being the optional floor height. B, C and D read 5.
    lines.line3Count = third.numbers(lines.line3, geometry.code == 'A' ? 8 : 5);
    const int needed = geometry.code == 'A' ? 7 : 5;
    if (lines.line3Count < needed) {
        context.listing.requiresInputs("FP", needed, 3, line.asRead());
        return 1;
    }
    line = nextDataLine(context.deck);
    TextScanner fourth(line.text);
    if (!fourth.number(lines.speed)) {
        context.listing.requiresInputs("FP", 1, 4, line.asRead());
        return 1;
    }

    int count = 0;
    if (setUpGeometry(context, settings, units, lines, geometry, count) != 0 || refuseSinglePoint(context, count) != 0)
        return 1;
    if (const int rc = prepareStores(context, stores, count); rc != 0)
        return rc;
    // Every generated point carries the constant signed speed geometry.v.
    const auto makePoint = [&geometry](int i, FlightPoint& p, double& speed) {
        p = geometry.point(i);
        speed = geometry.v;
        return 0;
    };
    double pathTime = 0.0;
    if (const int rc = writePoints(context, stores, count, makePoint, pathTime); rc != 0)
        return rc;
    return finishRun(context, run, count, pathTime, geometry.v, false);
}

namespace {

struct TrackPoint {
    Vec3 position;
    double heading = 0.0;
    double speed = 0.0;
    long long line = 0;   // in the track file, for messages
};

// Reads a track file line by line and counts lines, so that each error message can name the line
// it came from.
class TrackFile {
public:
    explicit TrackFile(CommandContext& context) : context_(context) {}

    TextFile& file() { return file_; }

    bool integer(int& value)
    {
        const DeckLine line = next();
        if (TextScanner(line.text).integer(value))
            return true;
        context_.listing.requiresInputs("SG", 1, lineNumber_, line.asRead());
        return false;
    }

    // False when the stop request came first.
    bool skip(int lines)
    {
        DeckLine line;
        for (int i = 0; i < lines; ++i) {
            if (context_.stopRequested())
                return false;
            // Past the end every line reads empty: count the rest at once.
            if (!file_.next(line)) {
                lineNumber_ += lines - i;
                return true;
            }
            ++lineNumber_;
        }
        return true;
    }

    bool point(TrackPoint& p)
    {
        const DeckLine line = next();
        TextScanner scanner(line.text);
        double v[5];
        if (scanner.numbers(v, 5) < 5) {
            context_.listing.requiresInputs("SG", 5, lineNumber_, line.asRead());
            return false;
        }
        p.position = {v[0], v[1], v[2]};
        // Headings are read in degrees and stored negated, in radians.
        p.heading = -v[3] * kDegree;
        p.speed = v[4];
        p.line = lineNumber_;
        return true;
    }

private:
    DeckLine next()
    {
        ++lineNumber_;
        return file_.nextOrEmpty();
    }

    CommandContext& context_;
    TextFile file_;
    long long lineNumber_ = 0;
};

// Every record of a segment in finite numbers.
int refuseNonFinite(CommandContext& context, const TrackPoint& start, const TrackRecord& record)
{
    const double values[] = {record.position.x, record.position.y, record.position.z,
                             record.velocity.x, record.velocity.y, record.velocity.z, record.heading};
    for (const double v : values) {
        if (!std::isfinite(v)) {
            context.listing.print("ERROR! Track point on line %lld: a value is not a finite number.\n", start.line);
            return 1;
        }
    }
    return 0;
}

// Splits each segment between consecutive track points into k records interpolated from its start,
// stopping once every flight point has one. For example, 1000 ft at 200 ft/s with a 0.5 s sample
// time gives 100 ft per record and k = 10, placed at 0, 100 … 900 ft. A zero-length segment gives
// one record with zero velocity.
int fillTrack(CommandContext& context, TrackFile& file, int trackPoints, const FlightRun& run, PointStores& stores)
{
    StoreCursor<TrackRecord> writer(stores.track, StoreCursor<TrackRecord>::Mode::Write);
    const auto failWrite = [&context, &stores] {
        context.listing.print("ERROR! Cannot write scratch file %s\n", stores.track.path().c_str());
        return 1;
    };
    if (!writer.ok())
        return failWrite();
    const auto total = static_cast<std::size_t>(run.pointCount);
    std::size_t filled = 0;
    TrackPoint p;
    if (!file.point(p))
        return 1;
    // Writes records of the segment from `start` while records remain to be filled.
    const auto put = [&](const TrackPoint& start, const TrackRecord& record) {
        if (context.stopRequested())
            return kCommandInterrupted;
        if (refuseNonFinite(context, start, record) != 0)
            return 1;
        return writer.put(record) ? 0 : failWrite();
    };
    for (int q = 1; q < trackPoints && filled < total; ++q) {
        TrackPoint next;
        if (!file.point(next))
            return 1;
        const Vec3 delta = next.position - p.position;
        const double length = delta.length();
        // The speed of a point is read only as the speed of the segment it
        // starts, and only a segment of positive length divides by it.
        double k = 1.0;
        Vec3 velocity;
        if (length > 0.0) {
            if (!(p.speed > 0.0)) {
                context.listing.print("ERROR! Track speed must be positive on line %lld.\n", p.line);
                return 1;
            }
            const double perRecord = run.sampleTime * p.speed;
            // Without a sample time the segment would need endless records:
            // the limit puts every remaining record at its start.
            k = perRecord > 0.0 ? std::max(1.0, std::trunc(length / perRecord + 0.5)) : HUGE_VAL;
            velocity = delta * (p.speed / length);
        }
        // j counts as a double because k may be HUGE_VAL.
        for (double j = 0.0; j < k && filled < total; j += 1.0, ++filled)
            if (const int rc = put(p, TrackRecord{p.position + delta * (j / k), velocity, p.heading}); rc != 0)
                return rc;
        p = next;
    }
    // Records left over once the track points run out stay at the last point with zero velocity.
    for (; filled < total; ++filled)
        if (const int rc = put(p, TrackRecord{p.position, Vec3{}, p.heading}); rc != 0)
            return rc;
    return writer.close() ? 0 : failWrite();
}

// Memory for the track records while the machine has it free, else the
// scratch file, given free disk for it.
int prepareTrackStore(CommandContext& context, const FlightRun& run, PointStores& stores)
{
    const std::uint64_t bytes = PointStore<TrackRecord>::recordBytes(static_cast<std::uint64_t>(run.pointCount));
    const MachineRoom room = stores.measureRoom(context.scratchDirectory);
    // Unlike alloc_point_stores, this check measures the room afresh and budgets for the track
    // records alone.
    const bool inMemory = !stores.forceScratchFiles && bytes <= room.memory;
    if (!inMemory && bytes > room.disk) {
        context.listing.print("ERROR! The track of %d flight points does not fit in the free memory (%llu MB) and "
                              "scratch disk (%llu MB).\n",
                              run.pointCount, megabytes(room.memory), megabytes(room.disk));
        return 1;
    }
    stores.track.prepare(static_cast<std::size_t>(run.pointCount), context.scratchDirectory + "dynscat.tmp", !inMemory,
                         false);
    return 0;
}

} // namespace

int read_track(CommandContext& context, const std::string& fileName, const SystemSettings& settings, FlightRun& run,
               PointStores& stores)
{
    // Track records are spaced by the sample time, which is 0 for fixed points.
    if (run.fixedPoints) {
        context.listing.print("ERROR! SG command needs a moving flight profile: every flight point has speed 0.\n");
        return 1;
    }
    const std::string name = trim_blanks(fileName);
    TrackFile file(context);
    if (const TextFile::Opened opened = file.file().open(name); opened != TextFile::Opened::Yes)
        return couldNotOpen(context, name, opened);
    // The old track is released before its store is prepared again, even if the file later proves
    // bad.
    stores.track.release();
    if (prepareTrackStore(context, run, stores) != 0)
        return 1;
    int headerLines = 0;
    int trackPoints = 0;
    if (!file.integer(headerLines))
        return 1;
    if (!file.skip(headerLines))
        return kCommandInterrupted;
    if (!file.integer(trackPoints))
        return 1;
    if (trackPoints < 1) {
        context.listing.print("ERROR! Track file %s has no track points.\n", name.c_str());
        return 1;
    }
    if (const int rc = fillTrack(context, file, trackPoints, run, stores); rc != 0)
        return rc;
    scan_plate_centre(context.deck, settings, run);
    return 0;
}

// Reads ahead from the deck's current position until EN, SG or the end, taking a units line and a
// corners line from each SP command. It records the bounding box of the corners in feet and stores
// its midpoint as the plate centre, then returns the deck to where it was. With no SP the ±1000000
// starts give a centre of (0, 0).
void scan_plate_centre(Deck& deck, const SystemSettings& settings, FlightRun& run)
{
    const std::size_t start = deck.position();
    double minX = 1000000.0;
    double minY = 1000000.0;
    double maxX = -1000000.0;
    double maxY = -1000000.0;
    DeckLine line;
    while (deck.next(line)) {
        const std::string code = upperCase(instructionCode(line.text));
        if (code == "EN" || code == "SG")
            break;
        if (code != "SP")
            continue;
        std::string units;
        TextScanner(nextDataLine(deck).text).word(units);
        double factor = 1.0;
        // I, M and W convert inches, metres or carrier wavelengths to feet. Any other word leaves
        // the values as feet.
        switch (upperFirst(units)) {
        case 'I': factor = kFeetPerInch; break;
        case 'M': factor = kFeetPerMetre; break;
        case 'W': factor = settings.carrierWavelength; break;
        default: break;
        }
        TextScanner corners(nextDataLine(deck).text);
        double c[4];
        // A corners line with fewer than four numbers is skipped, with its lines already consumed.
        if (corners.numbers(c, 4) < 4)
            continue;
        minX = std::min({minX, c[0] * factor, c[2] * factor});
        maxX = std::max({maxX, c[0] * factor, c[2] * factor});
        minY = std::min({minY, c[1] * factor, c[3] * factor});
        maxY = std::max({maxY, c[1] * factor, c[3] * factor});
    }
    run.plateCentreX = (minX + maxX) / 2.0;
    run.plateCentreY = (minY + maxY) / 2.0;
    deck.seek(start);
}

} // namespace fenwave
