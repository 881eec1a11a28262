#pragma once
// The FP and SG commands: flight points, sample time, time constant, the
// track of a moving scatterer and the point stores that hold them.
#include "fields/AntennaSystem.h"
#include "deck/CommandSet.h"
#include "fields/MachineRoom.h"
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
    // What the machine has free when stores are laid down (tests stand in a smaller machine).
    MachineRoom (*measureRoom)(const std::string& scratchDirectory) = measureMachineRoom;

    void releaseAll();
};

enum class StoreSetUp { Ready, NoRoom, CannotWrite, Stopped };

// The flight store and the zeroed field store of `count` points: in memory
// while the machine has it free, else in scratch files. NoRoom, before
// anything is written, when the free disk cannot take those files together
// with the field file and table that the run is to write; `room` receives
// what the machine had free.
StoreSetUp alloc_point_stores(const std::string& scratchDirectory, int count, PointStores& stores,
                              const std::atomic<bool>* stop = nullptr, MachineRoom* room = nullptr);

// Whole megabytes, for the messages that name what the machine had free.
inline unsigned long long megabytes(std::uint64_t bytes)
{
    return static_cast<unsigned long long>(bytes >> 20);
}

int read_flight_profile(CommandContext& context, const SystemSettings& settings, FlightRun& run, PointStores& stores);
int read_track(CommandContext& context, const std::string& fileName, const SystemSettings& settings, FlightRun& run,
               PointStores& stores);
// The centre of the SP plates up to the next EN or SG; the deck position is kept.
void scan_plate_centre(Deck& deck, const SystemSettings& settings, FlightRun& run);

} // namespace fenwave
