#pragma once

#include "scene/WO.h"

#include <string>

namespace Kelm
{

// The orthographic window: the world position under the mouse in the top-down view, written by the
// view as the mouse moves.
class WOImGuiOrtho : public WO
{
public:
    static WOImGuiOrtho* New();

    virtual void drawImGui_for_this_frame();

    std::string cursorText;

protected:
    WOImGuiOrtho() = default;

private:
    virtual void onUnused();
};

} // namespace Kelm
