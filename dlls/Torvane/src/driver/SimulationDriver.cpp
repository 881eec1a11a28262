#include "driver/SimulationDriver.h"

#include "physics/AntennaSystem.h"
#include "driver/FlightSegment.h"
#include "physics/GroundModel.h"
#include "run/ResultCodes.h"
#include "run/RunChannels.h"
#include "scatter/Scatterer.h"
#include "input/VorModelInput.h"
#include "physics/VorReceiver.h"

#include <algorithm>
#include <cmath>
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
    PointResult computePoint(const FlightSegment& segment, int index);
    Complex scatteredBySelectedSource(const Vec3& p);
    double referenceRadial(const FlightSegment& segment, const ObservationPoint& point) const;
    void writeBlock(int segmentNumber, const FlightSegment& segment, const std::vector<PointResult>& results) const;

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
        std::vector<PointResult> results;
        for (int m = 0; m < segment->pointCount(); ++m) {
            channels_.consoleLine("iobs: " + std::to_string(m) + " 0");
            channels_.progress = static_cast<int>(pointsDone_ * 100 / totalPoints_);
            if (channels_.stopRequest)
                return kResultInterrupted;
            try {
                results.push_back(computePoint(*segment, m));
            } catch (const ScatteringInterrupted&) {
                return kResultInterrupted;
            } catch (...) {
                // The points computed so far keep their rows.
                writeBlock(s + 1, *segment, results);
                throw;
            }
            ++pointsDone_;
        }
        writeBlock(s + 1, *segment, results);
    }
    return kResultDone;
}

PointResult Simulation::computePoint(const FlightSegment& segment, int index)
{
    const int vorType = antennas_->vorType();
    const ObservationPoint point = segment.pointAt(index);
    const std::vector<Complex> direct = antennas_->directFields(point.position, *ground_);
    PointResult result;
    Complex directSum = 0.0;
    for (const Complex& field : direct)
        directSum += field;
    result.directField = std::abs(directSum);
    const int sources = antennas_->sourceCount();
    channels_.consoleLine("total ants " + std::to_string(sources));
    std::vector<Complex> totals(static_cast<std::size_t>(sources));
    Complex scatteredSum = 0.0;
    for (int j = 0; j < sources; ++j) {
        antennas_->selectSource(j);
        const Complex scattered = scatteredBySelectedSource(point.position);
        scatteredSum += scattered;
        totals[static_cast<std::size_t>(j)] = direct[static_cast<std::size_t>(j)] + scattered;
    }
    result.scatteredField = std::abs(scatteredSum);
    const VorReceiver receiver(vorType, referenceRadial(segment, point));
    result.bearingError = receiver.bearingError(totals);
    result.totalField = receiver.carrierField(totals);
    return result;
}

Complex Simulation::scatteredBySelectedSource(const Vec3& p)
{
    const std::string pointsText = std::to_string(totalPoints_);
    channels_.consoleLine("total scats " + std::to_string(model_.scattererCount()));
    Complex sum = 0.0;
    for (int k = 0; k < model_.scattererCount(); ++k) {
        const std::unique_ptr<Scatterer> scatterer = made(model_.makeScatterer(k));
        scatterer->watchStopRequest(&channels_.stopRequest);
        channels_.consoleLine("scat field before " + pointsText);
        sum += scatterer->scatteredField(p, *antennas_, *ground_);
        channels_.consoleLine("scat field after " + pointsText);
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

void Simulation::writeBlock(int segmentNumber, const FlightSegment& segment,
                            const std::vector<PointResult>& results) const
{
    std::fputs("\"   Segment\"; \" Test Type\"; \"   Obs Pts\"\n", listing_);
    std::fprintf(listing_, "%12.5E; %12.5E; %12.5E\n", static_cast<double>(static_cast<float>(segmentNumber)),
                 static_cast<double>(static_cast<float>(segment.segmentType())),
                 static_cast<double>(static_cast<float>(segment.pointCount())));
    std::fputs("\"  Distance\"; \" Brg Error\"; \" Dir Field\"; \" Sct Field\"; \" Tot Field\"\n", listing_);
    for (std::size_t m = 0; m < results.size(); ++m) {
        const double abscissa = segment.pointAt(static_cast<int>(m)).abscissa;
        const PointResult& r = results[m];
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
