#pragma once

struct ImGuiContext;

namespace Kelm
{

// The plotting state kept beside one ImGui context; the GUI object makes it after its ImGui
// context and destroys it before that context. One context is current at a time.
class PlotContext
{
public:
    // Made for the current ImGui context and made current.
    static PlotContext* create();
    // Null means the current one. Destroying the current one leaves none current.
    static void destroy(PlotContext* context = nullptr);
    static PlotContext* getCurrent();
    static void setCurrent(PlotContext* context);

    ImGuiContext* getImGuiContext() const { return imGuiContext; }

private:
    explicit PlotContext(ImGuiContext* owner) : imGuiContext(owner) {}

    ImGuiContext* imGuiContext;
};

} // namespace Kelm
