#pragma once
// The EN command: direct fields at every flight point, the binary field
// file and the "Total Fields" table of the listing.
#include "fields/AntennaSystem.h"
#include "deck/CommandSet.h"
#include "fields/FlightProfile.h"

namespace fenwave {

// Writes the field file and closes it (the context's handle is cleared).
int total_fields(CommandContext& context, const AntennaSystem& system, const FlightRun& run, PointStores& stores);

} // namespace fenwave
