#pragma once
// The FP and SG commands: flight points, sample time, time constant, the
// track of a moving scatterer and the point stores that hold them.
#include "fields/AntennaSystem.h"
#include "deck/CommandSet.h"
#include "fields/PointStore.h"

namespace fenwave {

struct FlightRun {
    int pointCount = 0;
    double sampleTime = 0.0;
    double timeConstant = 0.0;
    // Every point of a user profile has speed 0: a grid of fixed sample
    // points, with no path to resample a track along.
    bool fixedPoints = false;
    double plateCentreX = 0.0;
    double plateCentreY = 0.0;
};

struct PointStores {
    PointStore<FlightPoint> flight;
    PointStore<FieldRecord> field;
    PointStore<TrackRecord> track;
    std::string secondFieldFile;   // "fields1.tmp" of the scatterer passes
    bool forceScratchFiles = false;

    void releaseAll();
};

// Memory (or scratch files) for `count` flight points and zeroed field records.
bool allocPointStores(const std::string& scratchDirectory, int count, PointStores& stores);

int readFlightProfile(CommandContext& context, const SystemSettings& settings, FlightRun& run, PointStores& stores);
int readTrack(CommandContext& context, const std::string& fileName, const SystemSettings& settings, FlightRun& run,
              PointStores& stores);
// The centre of the SP plates up to the next EN or SG; the deck position is kept.
void scanPlateCentre(Deck& deck, const SystemSettings& settings, FlightRun& run);

} // namespace fenwave
