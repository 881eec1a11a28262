#pragma once
// The airborne receiver model behind the CDI, DDM and flag traces.
#include "fields/FieldSums.h"
#include "run/Listing.h"
#include "post/PostParameters.h"

namespace fenwave::post {

enum ReceiverResult { kReceiverOk = 0, kCdiIndeterminate = 1, kNoSignal = 2 };

// Turns each used array's difference and sum signals into carrier minus and
// plus its weighted sidebands. Returns the clearance carrier factor f.
double prepareReceiverSums(const TraceDefinition& trace, FieldSums& sums);

// The trace's value for sums prepared as above; a ReceiverResult, the
// failures written to the log.
int receiver(const TraceDefinition& trace, double clearanceFactor, FieldSums sums, Listing& log, double& value);

// Both steps on a copy of `sums`.
int receiverValue(const TraceDefinition& trace, FieldSums sums, Listing& log, double& value);

} // namespace fenwave::post
