#include "driver/SimulationDriver.h"

#include "physics/AntennaSystem.h"
#include "driver/FlightSegment.h"
#include "driver/PointCrew.h"
#include "physics/GroundModel.h"
#include "run/ResultCodes.h"
#include "run/RunChannels.h"
#include "scatter/Scatterer.h"
#include "input/VorModelInput.h"
#include "physics/VorReceiver.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace torvane {

namespace {

constexpr double kDriverMetresPerFoot = 0.3048;

// The values of one result row, apart from its abscissa.
struct PointResult {
    double bearingError = 0.0;
    double directField = 0.0;
    double scatteredField = 0.0;
    double totalField = 0.0;
};

// The results of a segment's points, kept in blocks taken as the points are
// handed over: memory grows with the points computed, and nothing is set out
// for points a stop leaves undone.
class SegmentResults {
public:
    static constexpr std::uint64_t kBytesPerPoint = sizeof(PointResult);

    void add(const PointResult& result)
    {
        if (count_ % kPerBlock == 0)
            blocks_.push_back(std::make_unique<PointResult[]>(kPerBlock));
        blocks_.back()[count_ % kPerBlock] = result;
        ++count_;
    }
    const PointResult& operator[](std::size_t i) const { return blocks_[i / kPerBlock][i % kPerBlock]; }

private:
    static constexpr std::size_t kPerBlock = std::size_t{1} << 16;
    std::vector<std::unique_ptr<PointResult[]>> blocks_;
    std::size_t count_ = 0;
};

// A scatterer that a point's evaluations cut as at the sizing floor.
struct FloorNote {
    int scatterer = 0;
    double distance = 0.0;  // metres, the scatterer's sizing distance
    double floor = 0.0;     // metres
};

// What became of one observation point on its crew thread: its row, its
// console lines, the scatterers cut as at the floor, or why it has no row.
struct PointOutcome {
    enum class Ending { Computed, Interrupted, Failed };

    Ending ending = Ending::Computed;
    PointResult result;
    std::string console;
    std::vector<FloorNote> floors;
    std::exception_ptr error;
};

void consoleLine(std::string& console, const std::string& text)
{
    console += text;
    console += '\n';
}

// An object a factory could not make: the run ends with "Insufficient memory.".
struct NotMade {};

template <typename T>
std::unique_ptr<T> made(std::unique_ptr<T> object)
{
    if (!object)
        throw NotMade{};
    return object;
}

class Simulation {
public:
    Simulation(const VorModelInput& model, std::FILE* listing, const RunChannels& channels)
        : model_(model), listing_(listing), channels_(channels)
    {
    }

    int run();

private:
    struct LargestSegment {
        int number = 0;
        int points = 0;
    };
    LargestSegment countPoints();
    bool resultsFit(const LargestSegment& largest) const;
    int runSegment(int number, const FlightSegment& segment);
    void computeOutcome(int number, const FlightSegment& segment, int index, AntennaSystem& antennas,
                        PointOutcome& outcome);
    bool handOver(PointOutcome& outcome, SegmentResults& results);
    PointResult computePoint(const FlightSegment& segment, int index, AntennaSystem& antennas,
                             PointOutcome& outcome) const;
    Complex scatteredBySelectedSource(const Vec3& p, const AntennaSystem& antennas, PointOutcome& outcome) const;
    void reportFloors(const std::vector<FloorNote>& floors);
    double referenceRadial(const FlightSegment& segment, const ObservationPoint& point) const;
    bool writeBlock(int segmentNumber, const FlightSegment& segment, const SegmentResults& results, int count) const;

    const VorModelInput& model_;
    std::FILE* listing_;
    const RunChannels& channels_;
    std::unique_ptr<GroundModel> ground_;
    std::unique_ptr<AntennaSystem> antennas_;
    long long totalPoints_ = 0;
    long long pointsDone_ = 0;
    // Whether a scatterer's floor has been reported: once a run.
    std::vector<char> floorReported_;
};

Simulation::LargestSegment Simulation::countPoints()
{
    LargestSegment largest;
    for (int s = 0; s < model_.segmentCount(); ++s) {
        const int points = made(model_.makeSegment(s))->pointCount();
        totalPoints_ += points;
        if (points > largest.points)
            largest = {s + 1, points};
    }
    channels_.consoleLine("total points " + std::to_string(totalPoints_));
    return largest;
}

// A segment's results stay in memory until its block is written: a run whose
// largest segment would not fit is refused before its points are computed.
bool Simulation::resultsFit(const LargestSegment& largest) const
{
    const std::uint64_t needed = static_cast<std::uint64_t>(largest.points) * SegmentResults::kBytesPerPoint;
    const std::uint64_t free = channels_.measureFreeMemory();
    if (needed <= free)
        return true;
    // Written as an exception's message is: the error line follows.
    std::fprintf(listing_, "Segment %d: the results of its %d observation points need %llu MB, and %llu MB are free.",
                 largest.number, largest.points, static_cast<unsigned long long>(needed >> 20),
                 static_cast<unsigned long long>(free >> 20));
    return false;
}

int Simulation::run()
{
    channels_.traceLine("starting sim");
    ground_ = made(makeGround(model_));
    if (!resultsFit(countPoints()))
        return kResultNoMemory;
    antennas_ = made(makeAntennaSystem(model_));
    floorReported_.assign(static_cast<std::size_t>(std::max(model_.scattererCount(), 0)), 0);
    channels_.consoleLine("begining segs " + std::to_string(model_.segmentCount()));
    for (int s = 0; s < model_.segmentCount(); ++s) {
        const std::unique_ptr<FlightSegment> segment = made(model_.makeSegment(s));
        channels_.consoleLine("total iobs " + std::to_string(segment->pointCount()));
        if (const int code = runSegment(s + 1, *segment); code != kResultDone)
            return code;
    }
    return kResultDone;
}

// The points of a segment are computed on the crew's threads, each with its
// own antenna system (selecting a source changes it), and handed over in
// order: console lines, progress and rows come out as on one thread.
int Simulation::runSegment(int number, const FlightSegment& segment)
{
    const int points = segment.pointCount();
    if (points > 0)
        channels_.progress = static_cast<int>(pointsDone_ * 100 / totalPoints_);
    PointCrew crew(points, channels_.threads > 0 ? channels_.threads : machineThreadCount());
    std::vector<AntennaSystem> crewAntennas(static_cast<std::size_t>(crew.threads()), *antennas_);
    // The outcomes of the points in hand, point m's at m % window.
    std::vector<PointOutcome> inHand(static_cast<std::size_t>(crew.window()));
    const auto outcomeOf = [&inHand](int m) -> PointOutcome& {
        return inHand[static_cast<std::size_t>(m) % inHand.size()];
    };
    SegmentResults results;
    const int delivered = crew.run(
        [&](int thread, int m) {
            computeOutcome(number, segment, m, crewAntennas[static_cast<std::size_t>(thread)], outcomeOf(m));
        },
        [&](int m) { return handOver(outcomeOf(m), results); });
    if (delivered == points)
        return writeBlock(number, segment, results, points) ? kResultDone : kResultInterrupted;
    const PointOutcome& stopped = outcomeOf(delivered);
    if (stopped.ending == PointOutcome::Ending::Interrupted)
        return kResultInterrupted;
    // The points computed before it keep their rows.
    writeBlock(number, segment, results, delivered);
    std::rethrow_exception(stopped.error);
}

bool driverAllFinite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

void Simulation::computeOutcome(int number, const FlightSegment& segment, int index, AntennaSystem& antennas,
                                PointOutcome& outcome)
{
    outcome = PointOutcome{};
    consoleLine(outcome.console, "iobs: " + std::to_string(index) + " 0");
    if (channels_.stopRequest) {
        outcome.ending = PointOutcome::Ending::Interrupted;
        return;
    }
    try {
        const PointResult r = computePoint(segment, index, antennas, outcome);
        if (!driverAllFinite({segment.pointAt(index).abscissa, r.bearingError, r.directField, r.scatteredField,
                        r.totalField}))
            throw std::domain_error("Segment " + std::to_string(number) + ", point " + std::to_string(index + 1) +
                                    ": a result is not a finite number.");
        outcome.result = r;
    } catch (const ScatteringInterrupted&) {
        outcome.ending = PointOutcome::Ending::Interrupted;
    } catch (...) {
        outcome.ending = PointOutcome::Ending::Failed;
        outcome.error = std::current_exception();
    }
}

// Called in point order: the point's console lines go out and, when it was
// computed, its result is kept and the percentage moves on to the next
// point's share.
bool Simulation::handOver(PointOutcome& outcome, SegmentResults& results)
{
    channels_.console << outcome.console;
    std::string().swap(outcome.console);
    reportFloors(outcome.floors);
    if (outcome.ending != PointOutcome::Ending::Computed)
        return false;
    results.add(outcome.result);
    ++pointsDone_;
    if (pointsDone_ < totalPoints_)
        channels_.progress = static_cast<int>(pointsDone_ * 100 / totalPoints_);
    return true;
}

PointResult Simulation::computePoint(const FlightSegment& segment, int index, AntennaSystem& antennas,
                                     PointOutcome& outcome) const
{
    std::string& console = outcome.console;
    const int vorType = antennas.vorType();
    const ObservationPoint point = segment.pointAt(index);
    const std::vector<Complex> direct = antennas.directFields(point.position, *ground_);
    PointResult result;
    Complex directSum = 0.0;
    for (const Complex& field : direct)
        directSum += field;
    result.directField = std::abs(directSum);
    const int sources = antennas.sourceCount();
    consoleLine(console, "total ants " + std::to_string(sources));
    std::vector<Complex> totals(static_cast<std::size_t>(sources));
    Complex scatteredSum = 0.0;
    for (int j = 0; j < sources; ++j) {
        antennas.selectSource(j);
        const Complex scattered = scatteredBySelectedSource(point.position, antennas, outcome);
        scatteredSum += scattered;
        totals[static_cast<std::size_t>(j)] = direct[static_cast<std::size_t>(j)] + scattered;
    }
    result.scatteredField = std::abs(scatteredSum);
    const VorReceiver receiver(vorType, referenceRadial(segment, point));
    result.bearingError = receiver.bearingError(totals);
    result.totalField = receiver.carrierField(totals);
    return result;
}

Complex Simulation::scatteredBySelectedSource(const Vec3& p, const AntennaSystem& antennas,
                                              PointOutcome& outcome) const
{
    std::string& console = outcome.console;
    const std::string pointsText = std::to_string(totalPoints_);
    consoleLine(console, "total scats " + std::to_string(model_.scattererCount()));
    Complex sum = 0.0;
    for (int k = 0; k < model_.scattererCount(); ++k) {
        const std::unique_ptr<Scatterer> scatterer = made(model_.makeScatterer(k));
        scatterer->watchStopRequest(&channels_.stopRequest);
        const bool noted = std::any_of(outcome.floors.begin(), outcome.floors.end(),
                                       [k](const FloorNote& note) { return note.scatterer == k; });
        if (!noted && scatterer->sizedAtFloor(antennas.position(), antennas.wavelength()))
            outcome.floors.push_back(
                {k, scatterer->sizingDistance(antennas.position()), Scatterer::sizingFloor(antennas.wavelength())});
        consoleLine(console, "scat field before " + pointsText);
        sum += scatterer->scatteredField(p, antennas, *ground_);
        consoleLine(console, "scat field after " + pointsText);
    }
    return sum;
}

// What a scatterer of the kind is cut into.
const char* piecesOf(ScattererKind kind)
{
    switch (kind) {
    case ScattererKind::Plate:
        return "patches";
    case ScattererKind::Cylinder:
        return "facets";
    case ScattererKind::Wire:
        break;
    }
    return "segments";
}

// Called in point order: the first point that cuts a scatterer as at the
// floor says so in the listing, before the block of its segment.
void Simulation::reportFloors(const std::vector<FloorNote>& floors)
{
    for (const FloorNote& note : floors) {
        char& reported = floorReported_[static_cast<std::size_t>(note.scatterer)];
        if (reported)
            continue;
        reported = 1;
        const int number = note.scatterer + 1;
        const ScattererRecord& record = model_.scatterer(note.scatterer);
        const char* name = VorModelInput::scattererName(record);
        const double tenthFeet = note.floor / kDriverMetresPerFoot;
        if (note.distance < 0.0)
            std::fprintf(listing_,
                         "WARNING! Scatterer %d (%s) stands round the counterpoise centre, less than a tenth of a "
                         "wavelength (%.3f ft): its %s are cut as at that distance.\n",
                         number, name, tenthFeet, piecesOf(record.kind));
        else
            std::fprintf(listing_,
                         "WARNING! Scatterer %d (%s) lies %.3f ft from the counterpoise centre, less than a tenth of "
                         "a wavelength (%.3f ft): its %s are cut as at that distance.\n",
                         number, name, note.distance / kDriverMetresPerFoot, tenthFeet, piecesOf(record.kind));
    }
}

// An orbit passes its radial; on radial and RNAV segments the abscissa is a
// distance, so the receiver gets the point's own radial from the VOR.
double Simulation::referenceRadial(const FlightSegment& segment, const ObservationPoint& point) const
{
    if (segment.segmentType() == kSegmentOrbital)
        return point.abscissa;
    const VorParameters& vor = model_.vorParameters();
    return compassRadial(point.position.x - vor.east * kDriverMetresPerFoot, point.position.y - vor.north * kDriverMetresPerFoot);
}

// Writes the block of the segment's first `count` points. A stop that comes
// while the rows go out takes the block back out of the listing, as a stop
// while the points are computed leaves none; returns false then.
bool Simulation::writeBlock(int segmentNumber, const FlightSegment& segment, const SegmentResults& results,
                            int count) const
{
    constexpr int kRowsBetweenStopChecks = 4096;
    const off_t blockStart = ::ftello(listing_);
    std::fputs("\"   Segment\"; \" Test Type\"; \"   Obs Pts\"\n", listing_);
    std::fprintf(listing_, "%12.5E; %12.5E; %12.5E\n", static_cast<double>(static_cast<float>(segmentNumber)),
                 static_cast<double>(static_cast<float>(segment.segmentType())),
                 static_cast<double>(static_cast<float>(count)));
    std::fputs("\"  Distance\"; \" Brg Error\"; \" Dir Field\"; \" Sct Field\"; \" Tot Field\"\n", listing_);
    for (int m = 0; m < count; ++m) {
        if (m % kRowsBetweenStopChecks == 0 && channels_.stopRequest) {
            if (blockStart >= 0 && std::fflush(listing_) == 0 && ::ftruncate(::fileno(listing_), blockStart) == 0)
                ::fseeko(listing_, blockStart, SEEK_SET);
            return false;
        }
        const PointResult& r = results[static_cast<std::size_t>(m)];
        std::fprintf(listing_, "%12.5E; %12.5E; %12.5E; %12.5E; %12.5E\n", segment.pointAt(m).abscissa,
                     r.bearingError, r.directField, r.scatteredField, r.totalField);
    }
    return true;
}

}  // namespace

int run_simulation(const VorModelInput& model, std::FILE* listing, const RunChannels& channels)
{
    return runGuarded([listing] { return listing; }, [&] { return Simulation(model, listing, channels).run(); });
}

int runGuarded(const std::function<std::FILE*()>& listing, const std::function<int()>& body)
{
    const auto note = [&listing](const char* text) {
        if (std::FILE* file = listing())
            std::fputs(text, file);
    };
    try {
        return body();
    } catch (const NotMade&) {
        return kResultNoMemory;
    } catch (const std::exception& e) {
        note(e.what());
        return kResultStandardException;
    } catch (...) {
        note("caught a non-exception");
        return kResultOtherException;
    }
}

}  // namespace torvane
