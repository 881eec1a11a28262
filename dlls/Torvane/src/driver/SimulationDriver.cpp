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

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace torvane {

namespace {

constexpr double kMetresPerFoot = 0.3048;

// The values of one result row, apart from its abscissa.
struct PointResult {
    double bearingError = 0.0;
    double directField = 0.0;
    double scatteredField = 0.0;
    double totalField = 0.0;
};

// What became of one observation point on its crew thread: its row, its
// console lines, or why it has none.
struct PointOutcome {
    enum class Ending { Computed, Interrupted, Failed };

    Ending ending = Ending::Computed;
    PointResult result;
    std::string console;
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
    void countPoints();
    int runSegment(int number, const FlightSegment& segment);
    void computeOutcome(const FlightSegment& segment, int index, AntennaSystem& antennas, PointOutcome& outcome);
    bool handOver(PointOutcome& outcome);
    PointResult computePoint(const FlightSegment& segment, int index, AntennaSystem& antennas,
                             std::string& console) const;
    Complex scatteredBySelectedSource(const Vec3& p, const AntennaSystem& antennas, std::string& console) const;
    double referenceRadial(const FlightSegment& segment, const ObservationPoint& point) const;
    void writeBlock(int segmentNumber, const FlightSegment& segment, const std::vector<PointOutcome>& outcomes,
                    int count) const;

    const VorModelInput& model_;
    std::FILE* listing_;
    const RunChannels& channels_;
    std::unique_ptr<GroundModel> ground_;
    std::unique_ptr<AntennaSystem> antennas_;
    long long totalPoints_ = 0;
    long long pointsDone_ = 0;
};

void Simulation::countPoints()
{
    for (int s = 0; s < model_.segmentCount(); ++s)
        totalPoints_ += made(model_.makeSegment(s))->pointCount();
    channels_.consoleLine("total points " + std::to_string(totalPoints_));
}

int Simulation::run()
{
    channels_.traceLine("starting sim");
    ground_ = made(makeGround(model_));
    countPoints();
    antennas_ = made(makeAntennaSystem(model_));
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
    std::vector<PointOutcome> outcomes(static_cast<std::size_t>(points));
    const int delivered = crew.run(
        [&](int thread, int m) {
            computeOutcome(segment, m, crewAntennas[static_cast<std::size_t>(thread)],
                           outcomes[static_cast<std::size_t>(m)]);
        },
        [&](int m) { return handOver(outcomes[static_cast<std::size_t>(m)]); });
    if (delivered == points) {
        writeBlock(number, segment, outcomes, points);
        return kResultDone;
    }
    const PointOutcome& stopped = outcomes[static_cast<std::size_t>(delivered)];
    if (stopped.ending == PointOutcome::Ending::Interrupted)
        return kResultInterrupted;
    // The points computed before it keep their rows.
    writeBlock(number, segment, outcomes, delivered);
    std::rethrow_exception(stopped.error);
}

void Simulation::computeOutcome(const FlightSegment& segment, int index, AntennaSystem& antennas,
                                PointOutcome& outcome)
{
    consoleLine(outcome.console, "iobs: " + std::to_string(index) + " 0");
    if (channels_.stopRequest) {
        outcome.ending = PointOutcome::Ending::Interrupted;
        return;
    }
    try {
        outcome.result = computePoint(segment, index, antennas, outcome.console);
    } catch (const ScatteringInterrupted&) {
        outcome.ending = PointOutcome::Ending::Interrupted;
    } catch (...) {
        outcome.ending = PointOutcome::Ending::Failed;
        outcome.error = std::current_exception();
    }
}

// Called in point order: the point's console lines go out and, when it was
// computed, the percentage moves on to the next point's share.
bool Simulation::handOver(PointOutcome& outcome)
{
    channels_.console << outcome.console;
    std::string().swap(outcome.console);
    if (outcome.ending != PointOutcome::Ending::Computed)
        return false;
    ++pointsDone_;
    if (pointsDone_ < totalPoints_)
        channels_.progress = static_cast<int>(pointsDone_ * 100 / totalPoints_);
    return true;
}

PointResult Simulation::computePoint(const FlightSegment& segment, int index, AntennaSystem& antennas,
                                     std::string& console) const
{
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
        const Complex scattered = scatteredBySelectedSource(point.position, antennas, console);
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
                                              std::string& console) const
{
    const std::string pointsText = std::to_string(totalPoints_);
    consoleLine(console, "total scats " + std::to_string(model_.scattererCount()));
    Complex sum = 0.0;
    for (int k = 0; k < model_.scattererCount(); ++k) {
        const std::unique_ptr<Scatterer> scatterer = made(model_.makeScatterer(k));
        scatterer->watchStopRequest(&channels_.stopRequest);
        consoleLine(console, "scat field before " + pointsText);
        sum += scatterer->scatteredField(p, antennas, *ground_);
        consoleLine(console, "scat field after " + pointsText);
    }
    return sum;
}

// An orbit passes its radial; on radial and RNAV segments the abscissa is a
// distance, so the receiver gets the point's own radial from the VOR.
double Simulation::referenceRadial(const FlightSegment& segment, const ObservationPoint& point) const
{
    if (segment.segmentType() == kSegmentOrbital)
        return point.abscissa;
    const VorParameters& vor = model_.vorParameters();
    return compassRadial(point.position.x - vor.east * kMetresPerFoot, point.position.y - vor.north * kMetresPerFoot);
}

bool allFinite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

void Simulation::writeBlock(int segmentNumber, const FlightSegment& segment, const std::vector<PointOutcome>& outcomes,
                            int count) const
{
    std::fputs("\"   Segment\"; \" Test Type\"; \"   Obs Pts\"\n", listing_);
    std::fprintf(listing_, "%12.5E; %12.5E; %12.5E\n", static_cast<double>(static_cast<float>(segmentNumber)),
                 static_cast<double>(static_cast<float>(segment.segmentType())),
                 static_cast<double>(static_cast<float>(segment.pointCount())));
    std::fputs("\"  Distance\"; \" Brg Error\"; \" Dir Field\"; \" Sct Field\"; \" Tot Field\"\n", listing_);
    for (int m = 0; m < count; ++m) {
        const double abscissa = segment.pointAt(m).abscissa;
        const PointResult& r = outcomes[static_cast<std::size_t>(m)].result;
        if (!allFinite({abscissa, r.bearingError, r.directField, r.scatteredField, r.totalField}))
            throw std::domain_error("Segment " + std::to_string(segmentNumber) + ", point " + std::to_string(m + 1) +
                                    ": a result is not a finite number.");
        std::fprintf(listing_, "%12.5E; %12.5E; %12.5E; %12.5E; %12.5E\n", abscissa, r.bearingError, r.directField,
                     r.scatteredField, r.totalField);
    }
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
