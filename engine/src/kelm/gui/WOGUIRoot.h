#pragma once

#include "scene/WO.h"

namespace Kelm
{

// The one parent of the in-window GUI.
class WOGUIRoot : public WO
{
public:
    static WOGUIRoot* New();
    ~WOGUIRoot() override;

    virtual void onResize(int width, int height);

protected:
    WOGUIRoot();
};

} // namespace Kelm
