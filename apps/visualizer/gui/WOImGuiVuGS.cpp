#include "gui/WOImGuiVuGS.h"

namespace Kelm
{

WOImGuiVuGS* WOImGuiVuGS::New()
{
    auto* window = new WOImGuiVuGS();
    window->onCreate();
    return window;
}

void WOImGuiVuGS::drawImGui_for_this_frame() {}

void WOImGuiVuGS::onUnused() {}

} // namespace Kelm
