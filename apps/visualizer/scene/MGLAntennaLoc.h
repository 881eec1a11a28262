#pragma once

#include "model/MGLNullModel.h"

namespace Kelm
{

// The localizer array's model: it draws nothing; its own box, grown over the elements, serves the
// array's box queries and camera moves.
class MGLAntennaLoc : public MGLNullModel
{
public:
    static MGLAntennaLoc* New(WO* parent);

protected:
    using MGLNullModel::MGLNullModel;
};

} // namespace Kelm
