#include "gui/WOImGuiVarlo.h"

namespace Kelm
{

WOImGuiVarlo* WOImGuiVarlo::New()
{
    auto* window = new WOImGuiVarlo();
    window->onCreate();
    return window;
}

void WOImGuiVarlo::drawImGui_for_this_frame() {}

void WOImGuiVarlo::onUnused() {}

} // namespace Kelm
