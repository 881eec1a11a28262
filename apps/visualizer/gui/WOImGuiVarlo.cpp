/*
 * Draws the lab window each frame: two combos pick a scenario and a field, and each button hands
 * the typed values to the GLViewVuTovk view. The choices and float inputs live in public fields,
 * so they persist between frames. Buttons act only in the frame they are clicked. Separately,
 * onUpdateWO copies the field choice into the view every frame, so the view's current field
 * follows the combo even when no button is pressed.
 */
#include "gui/WOImGuiVarlo.h"

#include "core/ManagerGLView.h"
#include "gui/AppWindowLayout.h"
#include "view/GLViewVuTovk.h"

#include <imgui.h>

namespace Kelm
{

namespace
{

const char* const kScenarios[] = {"Scenario 0",           "Ideal Localizer",    "Phase Fault",
                                  "Scenario 3",           "Scenario 4",         "Scenario 5",
                                  "Single Scattered Field", "Ideal Glideslope", "Glideslope With 777",
                                  "Ideal Localizer With Hangar"};
const char* const kFields[] = {"CSB CRS", "SBO CRS", "CSB CLR", "SBO CLR"};

// The view is looked up through ManagerGLView on every call rather than kept, so each button acts
// on the GLViewVuTovk the manager holds at that moment.
GLViewVuTovk& view() { return *ManagerGLView::getGLViewT<GLViewVuTovk>(); }

// Puts the button on the line of the previous widget; like any ImGui button it reports true only
// in the frame it is clicked.
bool sameLineButton(const char* label)
{
    ImGui::SameLine();
    return ImGui::Button(label);
}

} // namespace

WOImGuiVarlo* WOImGuiVarlo::New()
{
    auto* window = new WOImGuiVarlo();
    window->onCreate();
    return window;
}

void WOImGuiVarlo::drawImGui_for_this_frame()
{
    AppWindowLayout::placeLabWindow();
    ImGui::Begin("Varlo");
    ImGui::PushItemWidth(200);
    // scenarioChoice is an index into kScenarios, and Init passes that index unchanged to
    // setScenario.
    ImGui::Combo("Scenario", &scenarioChoice, kScenarios, IM_ARRAYSIZE(kScenarios));
    ImGui::SameLine();
    ImGui::Combo("Field", &fieldChoice, kFields, IM_ARRAYSIZE(kFields));
    if (ImGui::Button("Init"))
        view().setScenario(scenarioChoice);
    if (ImGui::Button("Generate Output (optional)"))
        view().runILSCalc();
    if (ImGui::Button("Parse Output"))
        view().parseFieldStrengths();
    if (sameLineButton("Parse CDI"))
        view().parseCDI();
    // Seven decimals keep the small defaults readable: 1e-6 shows as 0.0000010, where three
    // decimals would show 0.000.
    ImGui::InputFloat("Signal Strength", &signalStrength, 0, 0, "%.7f");
    if (sameLineButton("Generate Single Isosurface"))
        view().generateIsoSurface(signalStrength, fieldChoice);
    ImGui::InputFloat("Start", &cacheStart, 0, 0, "%.7f");
    ImGui::InputFloat("Stop", &cacheStop, 0, 0, "%.7f");
    ImGui::InputFloat("Inc", &cacheIncrement, 0, 0, "%.7f");
    // Start, Stop and Inc go to the view exactly as typed; nothing here checks that Start is below
    // Stop or that Inc is positive.
    if (ImGui::Button("Generate Isosurface Cache"))
        view().generateIsoSurfaceCache(cacheStart, cacheStop, cacheIncrement, fieldChoice);
    if (ImGui::Button("Animate Isosurface Cache"))
        view().startIsoSurfaceAnimation();
    if (sameLineButton("Stop Animation"))
        view().stopIsoSurfaceAnimation();
    if (ImGui::Button("Save/Toggle"))
        view().swapAlternateIsoSurface();
    if (ImGui::Button("Change Detection"))
        view().computeChangeDetection();
    if (ImGui::Button("Export"))
        view().writeCurrentIso();
    // Pops the 200-pixel width pushed above, so the width does not carry into windows drawn after
    // this one.
    ImGui::PopItemWidth();
    ImGui::End();
}

void WOImGuiVarlo::onUpdateWO()
{
    WO::onUpdateWO();
    view().currentField = fieldChoice;
}

void WOImGuiVarlo::onUnused() {}

} // namespace Kelm
