#pragma once
// The ILS field model of one loaded library: system, arrays, flight points
// and the stores, kept between runs as the deck commands leave them.
#include "CommandSet.h"

namespace fenwave {

class IlsModel : public CommandSet {
};

} // namespace fenwave
