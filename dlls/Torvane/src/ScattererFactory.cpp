#include "Scatterer.h"
#include "VorModelInput.h"

namespace torvane {

namespace {

const char* kindName(ScattererKind kind)
{
    switch (kind) {
    case ScattererKind::Plate:
        return "plate";
    case ScattererKind::Cylinder:
        return "cylinder";
    case ScattererKind::Wire:
        break;
    }
    return "wire";
}

}  // namespace

std::unique_ptr<Scatterer> VorModelInput::makeScatterer(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= scatterers_.size())
        return nullptr;
    const ScattererRecord& record = scatterers_[static_cast<std::size_t>(index)];
    // The plate, cylinder and wire models are not part of this library yet.
    throw UnavailableScattererKind(kindName(record.kind));
}

}  // namespace torvane
