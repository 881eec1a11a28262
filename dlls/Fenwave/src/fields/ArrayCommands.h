#pragma once
// Readers of the SY, CO and CL commands and of the pattern line.
#include "fields/AntennaSystem.h"
#include "deck/CommandSet.h"
#include "fields/RandomSource.h"

#include <ctime>

namespace fenwave {

int read_system(CommandContext& context, AntennaSystem& system);
int read_array(CommandContext& context, AntennaSystem& system, int array, RandomSource& random);
int read_pattern(CommandContext& context, PatternRecord& pattern, int lineNumber, double rotation);

// The capture weight of the clearance signal for a frequency separation in kHz.
double captureWeight(double separationKHz);

// The next data line of a command, empty at the end of the deck.
DeckLine nextDataLine(Deck& deck);

} // namespace fenwave
