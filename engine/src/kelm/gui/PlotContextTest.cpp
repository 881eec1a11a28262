#include "gui/PlotContext.h"

#include <imgui.h>

#include <gtest/gtest.h>

namespace Kelm
{
namespace
{

TEST(PlotContext, CreatedForTheCurrentImGuiContextAndDestroyedWithoutLeaks)
{
    // Under the sanitizer build a leak or a double free in the cycle fails the test.
    for (int cycle = 0; cycle < 200; ++cycle)
    {
        ImGuiContext* gui = ImGui::CreateContext();
        PlotContext* plot = PlotContext::create();
        ASSERT_EQ(PlotContext::getCurrent(), plot);
        ASSERT_EQ(plot->getImGuiContext(), gui);
        PlotContext::destroy(plot);
        ASSERT_EQ(PlotContext::getCurrent(), nullptr);
        ImGui::DestroyContext(gui);
    }
}

TEST(PlotContext, DestroyingAnotherContextKeepsTheCurrentOne)
{
    PlotContext* first = PlotContext::create();
    PlotContext* second = PlotContext::create();
    EXPECT_EQ(PlotContext::getCurrent(), second);
    PlotContext::destroy(first);
    EXPECT_EQ(PlotContext::getCurrent(), second);
    PlotContext::destroy();
    EXPECT_EQ(PlotContext::getCurrent(), nullptr);
    PlotContext::destroy(); // nothing current: nothing happens
    EXPECT_EQ(PlotContext::getCurrent(), nullptr);
}

} // namespace
} // namespace Kelm
