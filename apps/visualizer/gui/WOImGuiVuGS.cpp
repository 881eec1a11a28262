/*
 * Draws the glide-slope window with two tabs, and only the selected tab is drawn each frame. The
 * Terrain tab edits the camera's orbit values and the terrain height scale. While its control box
 * is checked, it places the view's camera on that orbit. The DXF Plotter tab opens .dxf files
 * through a file browser created on first use. It pushes reference-origin, extraction-box and
 * layer-visibility edits to the GLViewVuTovk view, but only on frames where an input changed.
 * Extract Data hands every value to the view and keeps the result's line to show under the button.
 */
#include "gui/WOImGuiVuGS.h"

#include "camera/Camera.h"
#include "core/ManagerGLView.h"
#include "gui/AppWindowLayout.h"
#include "gui/DxfSampleGrid.h"
#include "gui/FileBrowser.h"
#include "scene/WO.h"
#include "view/GLViewVuTovk.h"

#include <imgui.h>

#include <fmt/format.h>

#include <cmath>
#include <iostream>

namespace Kelm
{

namespace
{

constexpr double kRadiansPerDegree = 0.01745329238474369;

GLViewVuTovk& vuTovkView() { return *ManagerGLView::getGLViewT<GLViewVuTovk>(); }

bool inputDouble(const char* label, double& value, double step, double fastStep)
{
    return ImGui::InputDouble(label, &value, step, fastStep, "%.6f");
}

} // namespace

WOImGuiVuGS::WOImGuiVuGS() = default;

WOImGuiVuGS::~WOImGuiVuGS() = default;

WOImGuiVuGS* WOImGuiVuGS::New()
{
    auto* window = new WOImGuiVuGS();
    window->onCreate();
    return window;
}

// One hundredth of the distance, rounded down but never below 1: a distance of 250 gives 2.5,
// floored to 2; a distance of 80 gives 0.8, so the step is 1.
double WOImGuiVuGS::distanceStep(double distance)
{
    const double hundredth = distance / 100;
    return hundredth > 1 ? std::floor(hundredth) : 1;
}

// Spherical placement about the point (offset, setback, height): azimuth turns in the x-y plane
// from the x axis, and elevation lifts toward z. Azimuth 0, elevation 0 and distance 100 give
// (offset + 100, setback, height).
Vector WOImGuiVuGS::orbitPosition(double azimuthDeg, double elevationDeg, double distance, double offset,
                                  double setback, double height)
{
    const auto az = static_cast<float>(azimuthDeg * kRadiansPerDegree);
    const auto el = static_cast<float>(elevationDeg * kRadiansPerDegree);
    return {static_cast<float>(std::cos(az) * std::cos(el) * distance + offset),
            static_cast<float>(std::sin(az) * std::cos(el) * distance + setback),
            static_cast<float>(std::sin(el) * distance + height)};
}

void WOImGuiVuGS::drawImGui_for_this_frame()
{
    AppWindowLayout::placeGlideSlopeWindow();
    ImGui::Begin("VuGS");
    if (ImGui::BeginTabBar("tabs"))
    {
        if (ImGui::BeginTabItem("Terrain"))
        {
            drawTerrainTab();
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("DXF Plotter"))
        {
            drawDxfPlotterTab();
            ImGui::EndTabItem();
        }
        ImGui::EndTabBar();
    }
    ImGui::End();
}

void WOImGuiVuGS::drawTerrainTab()
{
    if (ImGui::CollapsingHeader("Visibility"))
    {
        ImGui::Checkbox("Show Runway", &showRunway);
        ImGui::Checkbox("Scale Antenna With Distance", &scaleAntennaWithDistance);
    }
    if (ImGui::CollapsingHeader("Camera"))
    {
        ImGui::Checkbox("GUI control Camera", &cameraControl);
        inputDouble("Setback", setback, 1, 10);
        inputDouble("Offset", offset, 1, 10);
        inputDouble("Height", height, 1, 10);
        inputDouble("Elevation Angle", elevationDeg, 1, 10);
        inputDouble("Azimuth Angle", azimuthDeg, 1, 10);
        const double step = distanceStep(distance);
        // The fast step equals the step once distance exceeds 100; below that it is 10, so a
        // distance of 50 steps by 1 and fast-steps by 10.
        inputDouble("Distance", distance, step, distance / 100 > 1 ? step : 10);
    }
    if (ImGui::CollapsingHeader("Terrain"))
    {
        GLViewVuTovk& v = vuTovkView();
        // SliderFloat reports true only on frames the value moved, so the terrain is rescaled only
        // then.
        if (ImGui::SliderFloat("Exaggerate Z", &v.terrainHeightScale, 0.25f, 250, "%.3f"))
            v.reapplyTerrainHeightScale();
    }
    // The orbit is reapplied every frame the box is checked, whether or not a value changed, but
    // only while the Terrain tab is open, since this method is not drawn otherwise.
    if (cameraControl)
        orbitCamera();
}

void WOImGuiVuGS::orbitCamera() const
{
    Camera* camera = vuTovkView().getCamera();
    if (camera == nullptr)
        return;
    camera->setPosition(orbitPosition(azimuthDeg, elevationDeg, distance, offset, setback, height));
    // Z is the camera's up direction, and the camera looks at the orbit's centre, the same point
    // orbitPosition circles.
    camera->setCameraNormalDirection(Vector(0, 0, 1));
    camera->setCameraLookAtPoint(
        Vector(static_cast<float>(offset), static_cast<float>(setback), static_cast<float>(height)));
}

void WOImGuiVuGS::drawDxfPlotterTab()
{
    if (!browser)
    {
        browser = std::make_unique<FileBrowser>();
        browser->SetTypeFilters({".dxf"});
    }
    GLViewVuTovk& v = vuTovkView();
    // The && means the button is drawn only while the Plot header is open.
    if (ImGui::CollapsingHeader("Plot") && ImGui::Button("Open File"))
        browser->Open();
    if (ImGui::CollapsingHeader("Reference"))
    {
        bool changed = false;
        // The |= evaluates every input each frame; with || the inputs after the first changed one
        // would go undrawn in that frame.
        for (auto [label, value] : {std::pair{"X", &referenceX}, std::pair{"Y", &referenceY},
                                    std::pair{"Z", &referenceZ}, std::pair{"Heading", &referenceHeadingDeg}})
            changed |= inputDouble(label, *value, 0, 0);
        if (changed)
            v.setReferenceOrigin(referenceX, referenceY, referenceZ, referenceHeadingDeg);
    }
    if (ImGui::CollapsingHeader("Extract"))
        drawExtractHeader(v);
    if (ImGui::CollapsingHeader("Layers"))
        drawLayerSwitches(v);
    // Display runs every frame so the dialog opened by Open File stays drawn; a selection is read
    // afterwards.
    browser->Display();
    if (browser->HasSelected())
    {
        const std::string path = browser->GetSelected().string();
        std::cout << "Selected filename" << path << std::endl;
        v.readDxfFile(path);
        // Clearing the selection stops the same file from being read again in the next frame.
        browser->ClearSelected();
    }
}

void WOImGuiVuGS::drawExtractHeader(GLViewVuTovk& v)
{
    bool changed = false;
    for (auto [label, value] : {std::pair{"Min X", &extractMinX}, std::pair{"Min Y", &extractMinY},
                                std::pair{"Max X", &extractMaxX}, std::pair{"Max Y", &extractMaxY}})
        changed |= ImGui::InputInt(label, value, 1, 100);
    for (auto [label, value] : {std::pair{"Cuts", &cuts}, std::pair{"Samples", &samples}})
        changed |= inputCutCount(label, *value);
    // Grid lines are rebuilt only on frames where a box or count input changed.
    if (changed)
        v.buildExtractionGrid(extractMinX, extractMinY, extractMaxX, extractMaxY, cuts, samples);
    if (ImGui::Button("Extract Data"))
    {
        v.setExtractionParameters(referenceX, referenceY, referenceZ, referenceHeadingDeg, extractMinX, extractMinY,
                                  extractMaxX, extractMaxY, extractStepX, extractStepY, cuts, samples);
        // The status line stays on screen until the next extraction or a refused count replaces
        // it.
        extractStatus = v.exportResults().line;
    }
    if (!extractStatus.empty())
        ImGui::TextWrapped("%s", extractStatus.c_str());
}

// The grid lines and the height grid grow with cuts times samples: a count past the limit keeps
// the one before it.
bool WOImGuiVuGS::inputCutCount(const char* label, std::int32_t& count)
{
    std::int32_t typed = count;
    // Typing goes into a copy, so a refused value never reaches count. Returning false keeps the
    // caller from rebuilding the grid, and extractStatus shows why.
    if (!ImGui::InputInt(label, &typed, 1, 100))
        return false;
    if (typed > DxfSampleGrid::kMaxCutsOrSamples)
    {
        extractStatus = fmt::format("ERROR: {} {} is refused: at most {} cuts and {} samples are extracted", label,
                                    typed, DxfSampleGrid::kMaxCutsOrSamples, DxfSampleGrid::kMaxCutsOrSamples);
        std::cout << extractStatus << std::endl;
        return false;
    }
    count = typed;
    return true;
}

// A layer switched off hides its lines and leaves its heights out of the export.
void WOImGuiVuGS::drawLayerSwitches(GLViewVuTovk& v) const
{
    DxfDrawing& drawing = v.dxfDrawing;
    std::size_t layer = 0;
    for (const auto& [name, entities] : drawing.dxfLayerEntities)
    {
        // Layers are numbered in the map's iteration order, and the visibility list grows with
        // true, so a layer not yet in it starts visible.
        if (layer >= drawing.dxfLayerVisible.size())
            drawing.dxfLayerVisible.resize(layer + 1, true);
        bool visible = drawing.dxfLayerVisible[layer];
        if (ImGui::Checkbox(name.c_str(), &visible))
        {
            drawing.dxfLayerVisible[layer] = visible;
            // Only entity indices inside dxfPolylineWOs that hold an object are shown or hidden;
            // any other index is passed over.
            for (const std::int32_t entity : entities)
                if (entity >= 0 && static_cast<std::size_t>(entity) < v.dxfPolylineWOs.size() &&
                    v.dxfPolylineWOs[static_cast<std::size_t>(entity)] != nullptr)
                    v.dxfPolylineWOs[static_cast<std::size_t>(entity)]->isVisible = visible;
        }
        ++layer;
    }
}

void WOImGuiVuGS::onUnused() {}

} // namespace Kelm
