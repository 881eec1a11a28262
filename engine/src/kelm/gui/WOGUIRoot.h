#pragma once

#include "scene/WO.h"

#include <memory>

namespace Kelm
{

class WOImGuiAbstract;

// The one parent of the in-window GUI: a world container makes it for the first GUI object pushed
// into it, and it owns that object.
class WOGUIRoot : public WO
{
public:
    static WOGUIRoot* New();
    ~WOGUIRoot() override;

    virtual void onResize(int width, int height);
    void setWOImGui(WOImGuiAbstract* gui);
    WOImGuiAbstract* getWOImGui() const { return gui.get(); }

protected:
    WOGUIRoot();

private:
    std::shared_ptr<WOImGuiAbstract> gui;
};

} // namespace Kelm
