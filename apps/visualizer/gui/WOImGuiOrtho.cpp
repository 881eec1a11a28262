#include "gui/WOImGuiOrtho.h"

namespace Kelm
{

WOImGuiOrtho* WOImGuiOrtho::New()
{
    auto* window = new WOImGuiOrtho();
    window->onCreate();
    return window;
}

void WOImGuiOrtho::drawImGui_for_this_frame() {}

void WOImGuiOrtho::onUnused() {}

} // namespace Kelm
