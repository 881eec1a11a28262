#pragma once
// The library's model with a count of the piece-receiver computations (facet
// or wire segment, source and receiver) that its plates and wires made: what
// the tests and the benchmark measure a scatterer's cost by.
#include "deck/IlsModel.h"
#include "scatter/PlateScattering.h"
#include "scatter/WireScattering.h"

namespace fenwave {

class CountingModel : public IlsModel {
public:
    int computePlate(CommandContext& context, int plateIndex, bool moving) override
    {
        return moving ? moving_plate(context, *this, scatterer, plateIndex, &evaluations)
                      : static_plate(context, *this, scatterer, plateIndex, &evaluations);
    }
    int computeWire(CommandContext& context, int wireIndex) override
    {
        return wire_field(context, *this, scatterer, wireIndex, &evaluations);
    }

    long long evaluations = 0;
};

} // namespace fenwave
