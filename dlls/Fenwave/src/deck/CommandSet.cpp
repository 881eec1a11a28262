#include "deck/CommandSet.h"

namespace fenwave {

int CommandSet::notAvailable(CommandContext& context)
{
    context.listing.print("ERROR! %s command is not available in this library.\n", context.code.c_str());
    return 1;
}

void CommandSet::beginRun(const std::string&) {}
void CommandSet::endRun() {}
int CommandSet::readSystem(CommandContext& context) { return notAvailable(context); }
int CommandSet::readArray(CommandContext& context, int) { return notAvailable(context); }
int CommandSet::readFlightProfile(CommandContext& context) { return notAvailable(context); }
int CommandSet::readTrack(CommandContext& context, const std::string&) { return notAvailable(context); }
int CommandSet::readScatterer(CommandContext& context, int&) { return notAvailable(context); }
int CommandSet::computePlate(CommandContext& context, int, bool) { return notAvailable(context); }
int CommandSet::computeWire(CommandContext& context, int) { return notAvailable(context); }
int CommandSet::totalFields(CommandContext& context) { return notAvailable(context); }

} // namespace fenwave
