/*
 * Holds the current context in one file-local pointer that create and setCurrent set and destroy
 * clears.
 */
#include "gui/PlotContext.h"

#include <imgui.h>

namespace Kelm
{

namespace
{

PlotContext* current = nullptr;

} // namespace

PlotContext* PlotContext::create()
{
    auto* context = new PlotContext(ImGui::GetCurrentContext());
    current = context;
    return context;
}

void PlotContext::destroy(PlotContext* context)
{
    if (context == nullptr)
        context = current;
    if (context == current)
        current = nullptr;
    // Deleting after the clear keeps current from pointing at freed memory; when nothing was
    // current, a null here deletes nothing.
    delete context;
}

PlotContext* PlotContext::getCurrent() { return current; }

void PlotContext::setCurrent(PlotContext* context) { current = context; }

} // namespace Kelm
