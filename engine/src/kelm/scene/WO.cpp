#include "scene/WO.h"

namespace Kelm
{

WO* WO::New()
{
    WO* wo = new WO();
    wo->onCreate();
    return wo;
}

WO::WO() : id(++idCounter) {}

WO::~WO() = default;

void WO::setLabel(const std::string& newLabel) { label = newLabel; }

void WO::onCreate() {}
void WO::onMouseDown(const SDL_MouseButtonEvent&) {}
void WO::onMouseUp(const SDL_MouseButtonEvent&) {}
void WO::onMouseMove(const SDL_MouseMotionEvent&) {}
void WO::onMouseWheelScroll(const SDL_MouseWheelEvent&) {}
void WO::onKeyDown(const SDL_KeyboardEvent&) {}
void WO::onKeyUp(const SDL_KeyboardEvent&) {}
void WO::render(const Camera&) {}
void WO::renderSelection(const Camera&, std::uint8_t, std::uint8_t, std::uint8_t) {}
void WO::onPhysicsStep() {}
void WO::onInitCallback() {}
void WO::onUpdateWO() {}
void WO::checkModelIsSet() {}

} // namespace Kelm
