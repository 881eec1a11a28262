#pragma once

#include "scene/WO.h"

namespace Kelm
{

// The world object of the in-window GUI. World containers keep the one without a parent under
// their GUI root instead of listing it, and no object takes it as a child.
class WOImGuiAbstract : public WO
{
public:
    ~WOImGuiAbstract() override;

protected:
    WOImGuiAbstract();
};

} // namespace Kelm
