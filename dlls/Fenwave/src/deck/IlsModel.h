#pragma once
// The ILS field model of one loaded library: system, arrays, flight points
// and the stores, kept between runs as the deck commands leave them.
#include "fields/AntennaSystem.h"
#include "deck/CommandSet.h"
#include "fields/FlightProfile.h"
#include "fields/RandomSource.h"
#include "scatter/ScattererRecord.h"

namespace fenwave {

class IlsModel : public CommandSet {
public:
    void beginRun(const std::string& scratchDirectory) override;
    void endRun() override;
    int captureFlag() const override { return system.settings.captureFlag; }

    int read_system(CommandContext& context) override;
    int read_array(CommandContext& context, int array) override;
    int read_flight_profile(CommandContext& context) override;
    int read_track(CommandContext& context, const std::string& fileName) override;
    int read_scatterer(CommandContext& context, int& signCode) override;
    int computePlate(CommandContext& context, int plateIndex, bool moving) override;
    int computeWire(CommandContext& context, int wireIndex) override;
    int total_fields(CommandContext& context) override;

    AntennaSystem system;
    FlightRun run;
    PointStores stores;
    RandomSource random;
    ScattererRecord scatterer;   // reused by every SP and SW of a run
};

} // namespace fenwave
