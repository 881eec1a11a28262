/*
 * Default command set behaviour: run start and run end do nothing. Every command writes one error
 * line naming its code as written in the deck and returns 1, which the interpreter treats as a
 * failure that ends the run.
 */
#include "deck/CommandSet.h"

namespace fenwave {

int CommandSet::notAvailable(CommandContext& context)
{
    context.listing.print("ERROR! %s command is not available in this library.\n", context.code.c_str());
    return 1;
}

void CommandSet::beginRun(const std::string&) {}
void CommandSet::endRun() {}
int CommandSet::read_system(CommandContext& context) { return notAvailable(context); }
int CommandSet::read_array(CommandContext& context, int) { return notAvailable(context); }
int CommandSet::read_flight_profile(CommandContext& context) { return notAvailable(context); }
int CommandSet::read_track(CommandContext& context, const std::string&) { return notAvailable(context); }
int CommandSet::read_scatterer(CommandContext& context, int&) { return notAvailable(context); }
int CommandSet::computePlate(CommandContext& context, int, bool) { return notAvailable(context); }
int CommandSet::computeWire(CommandContext& context, int) { return notAvailable(context); }
int CommandSet::total_fields(CommandContext& context) { return notAvailable(context); }

} // namespace fenwave
