#pragma once

#include "gui/WOImGuiAbstract.h"

#include <functional>
#include <vector>

namespace Kelm
{

// The engine's GUI object: one window "Menu" in which the subscribed widgets draw, in the order
// they subscribed, above the frame-rate line; then the file dialog.
class WOImGui : public WOImGuiAbstract
{
public:
    // The parent must be null: a GUI object lives only under a world container's GUI root.
    static WOImGui* New(WO* parent = nullptr);
    ~WOImGui() override;

    void drawImGui() override;
    // Passes the new size to every resize subscriber in order.
    void onResize(int width, int height) override;
    void subscribe_drawImGuiWidget(std::function<void()> widget);
    void subscribe_onResize(std::function<void(int, int)> subscriber);

protected:
    WOImGui() = default;

private:
    std::vector<std::function<void()>> widgetSubscribers;
    std::vector<std::function<void(int, int)>> resizeSubscribers;
};

} // namespace Kelm
