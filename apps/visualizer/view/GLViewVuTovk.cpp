/*
 * Drives an interactive 3D view of an airport antenna scene. Scene objects live in the world list
 * and are shared with per-antenna-type and editor lists, so a removal erases an object from each
 * list it joined and then deletes it or queues it in pendingDeletions until its models have
 * loaded. Handlers switch which list is shown, swap the camera between main and editor poses, and
 * send camera flights through one motion operator. The lab path writes a scenario's files, runs
 * the calculation and turns parsed field grids into cached iso-surfaces. Each frame, updateWorld
 * steps their animation, applies waiting model-data changes and frees queued objects and idle
 * retired cameras.
 */
#include "view/GLViewVuTovk.h"

#include "camera/Camera.h"
#include "camera/CameraStandardEZNav.h"
#include "camera/KelmMotionDataCameraParabolicMotion1PhaseChangeOrientationViaSLERP.h"
#include "camera/KelmMotionDataCameraParabolicMotion3PhaseSLERPnCIRCLE.h"
#include "core/ManagerEnvironmentConfiguration.h"
#include "core/KelmUtils.h"
#include "core/ManagerWindowing.h"
#include "gl/GLSLShaderDefaultGL32PerVertexColor.h"
#include "gl/KelmGLRenderer.h"
#include "gl/ManagerShader.h"
#include "gl/Tex.h"
#include "gl/ManagerOpenGLState.h"
#include "gui/DxfSampleGrid.h"
#include "gui/WOFTGLString.h"
#include "gui/WOImGui.h"
#include "gui/WOImGuiOrtho.h"
#include "gui/WOImGuiVarlo.h"
#include "gui/WOImGuiVuGS.h"
#include "lab/FenwaveLibrary.h"
#include "lab/FieldChangeDetection.h"
#include "lab/FieldResultReader.h"
#include "lab/IsoSurfaceFile.h"
#include "lab/LabDeckFile.h"
#include "lab/LabScenario.h"
#include "lab/Mesh.h"
#include "lab/WOIsoSurface.h"
#include "math/KelmGeometryIntersection.h"
#include "math/ModelHitInfo.h"
#include "messages/NetMsgAntGsOffset.h"
#include "model/BoundingBox.h"
#include "model/MGL.h"
#include "model/MGLRawQuads.h"
#include "model/Model.h"
#include "model/ModelDataShared.h"
#include "model/ModelMesh.h"
#include "model/ModelMeshSkin.h"
#include "model/MGLPrimitiveShape.h"
#include "scene/WO.h"
#include "scene/WOAntennaDME.h"
#include "scene/WOAntennaGS.h"
#include "scene/WOAntennaLoc.h"
#include "scene/WOAntennaVOR.h"
#include "scene/WOAxes.h"
#include "scene/WOGrid.h"
#include "scene/WOGridLinesRegular2D.h"
#include "scene/WOQuad.h"
#include "scene/WORawPolyline.h"
#include "scene/WOLight.h"
#include "scene/WOSkyBox.h"
#include "scene/WOOperatorMotionSpecifierTimeConstrained.h"
#include "scene/WORayColored.h"
#include "scene/WORunway.h"
#include "scene/WOTrackingRibbon.h"
#include "scene/WorldList.h"
#include "view/CameraOrthoTopDown.h"
#include "view/ViewGridLayout.h"
#include "view/WorldContainerVuTovk.h"

#include <GL/glew.h>
#include <SDL.h>
#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <limits>
#include <set>

namespace Kelm
{

namespace
{
// A quarter turn in radians. The VOR and DME frames turn by its negation, and the glide-slope
// mode's array and runway turn by it positively.
constexpr float halfPi = 1.5707964f;
// The new scene's grids: 100 cells of 1000 ft each way, centred on the origin.
const ViewGridLayout sceneGrid{304.8f, 30480, Vector(-15240, -15240, 0)};

// Only the exact text "1" turns a switch on; any other value leaves it off.
bool switchIsOn(const std::string& name) { return ManagerEnvironmentConfiguration::getVariableValue(name) == "1"; }

// Shows each listed object together with its parts; hideAll below walks a list the same way to
// hide them.
void showAll(const WorldList& list)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        list.at(i)->showRecursively();
}

// Code-made models keep a box of their own; a file's model has one once its data has arrived.
bool boxIsReady(const Model& model)
{
    return model.getModelDataShared() != nullptr || dynamic_cast<const MGL*>(&model) != nullptr;
}

void hideAll(const WorldList& list)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        list.at(i)->hideRecursively();
}

// An object must be erased from every list it was pushed onto before it is deleted, or a list
// keeps a pointer to freed memory; callers therefore name the same lists here as they did for
// pushOnto.
void eraseFrom(std::initializer_list<WorldContainer*> lists, WO* wo)
{
    for (WorldContainer* list : lists)
        list->erase(wo);
}

void pushOnto(std::initializer_list<WorldContainer*> lists, WO* wo)
{
    for (WorldContainer* list : lists)
        list->push_back(wo);
}

// Gives the log text the event filter prints for a window event. Only the maximize event adds the
// window id, and events not listed give an empty string, so nothing is printed for them.
std::string windowEventText(const SDL_WindowEvent& e)
{
    switch (e.event)
    {
    case SDL_WINDOWEVENT_SHOWN: return "SDL_WINDOWEVENT_SHOWN...\n";
    case SDL_WINDOWEVENT_HIDDEN: return "SDL_WINDOWEVENT_HIDDEN...\n";
    case SDL_WINDOWEVENT_EXPOSED: return "SDL_WINDOWEVENT_EXPOSED...\n";
    case SDL_WINDOWEVENT_MOVED: return "SDL_WINDOWEVENT_MOVED...\n";
    case SDL_WINDOWEVENT_RESIZED: return "SDL_WINDOWEVENT_RESIZED...\n";
    case SDL_WINDOWEVENT_SIZE_CHANGED: return "SDL_WINDOWEVENT_SIZE_CHANGED...\n";
    case SDL_WINDOWEVENT_MINIMIZED: return "SDL_WINDOWEVENT_MINIMIZED...\n";
    case SDL_WINDOWEVENT_MAXIMIZED: return fmt::format("SDL_WINDOWEVENT_MAXIMIZED... Window ID{}...\n", e.windowID);
    case SDL_WINDOWEVENT_RESTORED: return "SDL_WINDOWEVENT_RESTORED...\n";
    case SDL_WINDOWEVENT_ENTER: return "SDL_WINDOWEVENT_ENTER...\n";
    case SDL_WINDOWEVENT_LEAVE: return "SDL_WINDOWEVENT_LEAVE...\n";
    case SDL_WINDOWEVENT_FOCUS_GAINED: return "SDL_WINDOWEVENT_FOCUS_GAINED...\n";
    case SDL_WINDOWEVENT_FOCUS_LOST: return "SDL_WINDOWEVENT_FOCUS_LOST...\n";
    case SDL_WINDOWEVENT_CLOSE: return "SDL_WINDOWEVENT_CLOSE...\n";
    default: return {};
    }
}
} // namespace

// The constructor only hands arguments and a config name to the base; init and then onCreate must
// run in that order before the view is used, so callers get a ready view only through New.
GLViewVuTovk* GLViewVuTovk::New(const std::vector<std::string>& args)
{
    auto* view = new GLViewVuTovk(args);
    view->init(9.807f, Vector(0, 0, -1), "Kelm.conf");
    view->onCreate();
    return view;
}

GLViewVuTovk::GLViewVuTovk(const std::vector<std::string>& args) : GLView(args, "kelm.conf") {}

// The application's lists hold objects of worldLst, which the base deletes; objects taken out of
// it and still waiting for their models are the view's own to delete.
GLViewVuTovk::~GLViewVuTovk()
{
    // This runs first because it consults the cache and the current and alternate surfaces to know
    // what it must not delete; deleteIsoSurfacesOutsideTheWorld then frees those surfaces and
    // nulls the pointers.
    deleteObjectsSetAsideByGlideSlopeMode();
    deleteIsoSurfacesOutsideTheWorld();
    // Only the antenna-type and editor lists built in loadMap are deleted here, not their objects,
    // which these lists share with the world list.
    for (WorldList*& list : {std::ref(vorLst), std::ref(dmePLst), std::ref(dmeNLst), std::ref(locLst),
                             std::ref(gsLst), std::ref(editorLst)})
    {
        delete list;
        list = nullptr;
    }
    // Slots nulled by deletion or by addRunway may remain; deleting a null pointer does nothing.
    for (WO* wo : pendingDeletions)
        delete wo;
    // Cameras kept earlier because a flight was still moving them are freed now.
    for (Camera* camera : retiredCameras)
        delete camera;
    delete varloWindow;
    delete vugsWindow;
    delete orthoWindow;
}

// Wraps the out-parameter form of Mat4::rotate so that a turned matrix can be passed inline.
Mat4 GLViewVuTovk::rotatedAbout(const Vector& axis, float angle)
{
    Mat4 m;
    Mat4::rotate(axis, angle, m);
    return m;
}

void GLViewVuTovk::loadMap()
{
    // Every list is created before anything is placed, so the scene builders can push onto any of
    // them; the antenna-type and editor lists are deleted by this view's destructor.
    worldLst = new WorldContainerVuTovk();
    actorLst = new WorldList();
    extraLst = new WorldList();
    locLst = new WorldList();
    gsLst = new WorldList();
    vorLst = new WorldList();
    dmePLst = new WorldList();
    dmeNLst = new WorldList();
    editorLst = new WorldList();

    // The view reaches 100000 units with frustum culling off, and the main camera below gets the
    // same near and far planes.
    ManagerOpenGLState::setFarPlane(100000);
    ManagerOpenGLState::setNearPlane(2);
    ManagerOpenGLState::setFrustumCulling(false);
    KelmGLRenderer::setGlobalAxesDrawn(true);

    mainCameraPosition = Vector(15, 15, 10);
    if (cam != nullptr)
    {
        cam->setPosition(mainCameraPosition);
        cam->setCameraNearClippingPlaneDistance(2);
        cam->setCameraFarClippingPlaneDistance(100000);
    }

    // Without the vutovk switch no scene objects are built: the grids, antennas, runway, grounds
    // and motion operator stay null, which is why so many handlers check sceneHas first.
    if (switchIsOn("vutovk"))
        loadMapFull();

    // The lab and ortho windows exist in every scene. Both are drawn through guiRoot's callback,
    // and the lab window is updated in updateWorld because it is not in the world list.
    varloWindow = WOImGuiVarlo::New();
    orthoWindow = WOImGuiOrtho::New();
    orthoWindow->isVisible = false;
    varloMode = switchIsOn("varlo");
    vugsMode = switchIsOn("vugs");
    // VuGSInit moves every object then in the world list aside. Pushing guiRoot only after this
    // call keeps it in the world list rather than among the set-aside objects.
    if (vugsMode)
        VuGSInit();

    guiRoot = WOImGui::New();
    // The callback draws whichever of the three windows their mode flags allow, once per ImGui
    // frame.
    guiRoot->subscribe_drawImGuiWidget([this] { drawApplicationWindows(); });
    worldLst->push_back(guiRoot);
}

// Of the airport scene the engine can make only these yet: the light, the grounds and image plane
// as models of files, the sky box, the threshold and editor axes, the runway, the localizer,
// glide-slope, VOR and DME antennas and the motion operator of the camera flights.
void GLViewVuTovk::loadMapFull()
{
    const std::string local = ManagerEnvironmentConfiguration::getLocalMultimediaPath();
    // The light, sky box and ground join every list, so they stay visible whichever type list or
    // the editor list is shown.
    WorldContainer* const everyList[] = {worldLst, editorLst, locLst, gsLst, vorLst, dmePLst, dmeNLst};

    auto* sun = WOLight::New(kelmColor4f(1.0f, 1.0f, 1.0f, 1.0f), kelmColor4f(1.0f, 1.0f, 1.0f, 1.0f), kelmColor4f(0.0f, 0.0f, 0.0f, 1.0f),
                             kelmColor4f(1.0f, 1.0f, 1.0f, 1.0f));
    sun->setPosition(0, 0, 1);
    // A distant light shines along its look direction.
    sun->setIsPositional(false);
    sun->setAmbientColor(kelmColor4f(1.0f, 1.0f, 1.0f, 1.0f));
    sun->setLabel("Light");
    light = sun;
    for (WorldContainer* list : everyList)
        list->push_back(light);

    // The sky box gets the address of cam rather than its value, so it can reach whichever camera
    // cam holds after replaceCamera swaps it.
    skyBox = WOSkyBox::New(local + "images/skyboxes/sky_cloudy3+6.jpg", &cam);
    skyBox->setPosition(0, 0, 0);
    skyBox->setLabel("Sky Box");
    skyBox->renderOrderClass = 1;
    for (WorldContainer* list : everyList)
        list->push_back(skyBox);

    // Places a model file from the local media folder at the origin with render-order class 1. The
    // file's mesh may not exist yet, so nothing here touches it.
    const auto placeModel = [&](const std::string& file, const Vector& scale, const std::string& label) {
        WO* wo = WO::New(local + file, scale, MESH_SHADING_TYPE::mstAUTO);
        wo->setPosition(0, 0, 0);
        wo->renderOrderClass = 1;
        wo->setLabel(label);
        return wo;
    };
    // The texture scale needs the mesh skin, which firstMeshSkin reads from model data without a
    // check, so it is set by a task queued on the model rather than at once.
    const auto repeatGroundTexture = [](WO* wo) {
        Model* model = wo->getModel();
        model->enqueueTask([model] { firstMeshSkin(*model).getTextures().at(0).setScale(500); });
    };
    ground = placeModel("models/grassFloor400x400_pp.wrl", Vector(100, 100, 1), "Ground");
    repeatGroundTexture(ground);
    for (WorldContainer* list : everyList)
        list->push_back(ground);
    // The editor's copy of the ground joins only the world list and starts hidden; the editor
    // focus switch shows it, or the image plane in its place.
    editorGround = placeModel("models/grassFloor400x400_pp.wrl", Vector(100, 100, 0), "Editor Ground");
    repeatGroundTexture(editorGround);
    editorGround->isVisible = false;
    worldLst->push_back(editorGround);

    // The image plane starts hidden. Once shown, it stands in for both grounds.
    imagePlane = placeModel("models/plane.obj", Vector(100, 100, 1), "Plane");
    imagePlane->isVisible = false;
    Model* planeModel = imagePlane->getModel();
    // This task looks the skin up with the checked accessor, so a model file without a mesh only
    // prints a warning and leaves the plane untextured.
    planeModel->enqueueTask([planeModel, file = local + "models/plane.obj"] {
        ModelMeshSkin* skin = firstMeshSkinOf(*planeModel);
        if (skin == nullptr)
        {
            fmt::print("WARNING: the model {} has no mesh; the image plane stays empty\n", file);
            return;
        }
        skin->setShininess(10);
        skin->setAmbient(kelmColor4f(1.0f, 1.0f, 1.0f, 1.0f));
        fmt::print("Plane BBox, no scale: {}\n", planeModel->getBoundingBox().getLengths().toStringWithPrecision(3));
        fmt::print("break\n");
    });
    worldLst->push_back(imagePlane);

    // The threshold axes join every list except the editor's, which has its own axes.
    thresholdAxes = WOAxes::New(Vector(200, 200, 200), 2);
    thresholdAxes->setPosition(0, 0, 0);
    thresholdAxes->setLabel("Threshold");
    pushOnto({worldLst, locLst, gsLst, vorLst, dmePLst, dmeNLst}, thresholdAxes);

    // The runway joins the localizer, glide-slope and DME-P lists, but not the VOR or DME-N lists,
    // so it disappears in those two model types.
    runway = WORunway::New(Vector(375, 10, 0.01f));
    placeNewRunway(*runway);
    pushOnto({worldLst, locLst, gsLst, dmePLst}, runway);

    // The full scene's elements, metres from the array: (0, 0, 0), (0, 3, 0), (0, -5, 0).
    const std::vector<float> elements{0, 0, 0, 0, 3, 0, 0, -5, 0};
    // The course array is turned, moved 50 along x and coloured orange. The clearance array is
    // built from the same points with a second argument of 5 instead of 3, and stays at the origin
    // in yellow.
    locCourseArray = WOAntennaLoc::New(elements, 3);
    locCourseArray->rotateAboutGlobalZ(0.7853982f);
    locCourseArray->setPosition(50, 0, 0);
    locCourseArray->setColor(kelmColor4ub(std::uint8_t{255}, std::uint8_t{128}, std::uint8_t{0}, std::uint8_t{255}));
    locCourseArray->setLabel("antenna course");
    pushOnto({worldLst, locLst}, locCourseArray);
    locClearanceArray = WOAntennaLoc::New(elements, 5);
    locClearanceArray->setLabel("Ant Clearance");
    locClearanceArray->setColor(kelmColor4ub(std::uint8_t{255}, std::uint8_t{255}, std::uint8_t{0}, std::uint8_t{255}));
    pushOnto({worldLst, locLst}, locClearanceArray);

    // The full scene's glide-slope array uses the same three points for both of its element lists
    // and stands at (20, 20, 0).
    gsArray = WOAntennaGS::New(elements, elements, 0.3048f * 50);
    gsArray->setPosition(20, 20, 0);
    pushOnto({worldLst, gsLst}, gsArray);

    vorAntenna = WOAntennaVOR::New(50);
    vorAntenna->setLabel("VOR");
    pushOnto({worldLst, vorLst}, vorAntenna);

    // 19.45 ft.
    dmeAntenna = WOAntennaDME::New(5.92836f);
    dmeAntenna->setLabel("DME Antenna");
    pushOnto({worldLst, dmePLst, dmeNLst}, dmeAntenna);

    // The world grid lies 0.1 above the ground plane and joins every list except the editor's;
    // setUnit later replaces it.
    worldGrid = newGrid(sceneGrid, 0.1f, "World Grid");
    pushOnto({worldLst, locLst, gsLst, vorLst, dmePLst, dmeNLst}, worldGrid);

    // Line smoothing is OpenGL state, so it is set only when a window exists.
    if (ManagerWindowing::windowExists())
    {
        glEnable(GL_LINE_SMOOTH);
        glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    }
    createEditorAxesAndGrid();

    // One motion operator serves every camera flight; startCameraFlight sets its data, mover and
    // duration anew for each flight.
    motionOperator = WOOperatorMotionSpecifierTimeConstrained::New(nullptr, nullptr, 5000);
    worldLst->push_back(motionOperator);
}

// False until VuGSInit creates the glide-slope window.
bool GLViewVuTovk::scalesAntennaWithDistance() const
{
    return vugsWindow != nullptr && vugsWindow->scaleAntennaWithDistance;
}

// The editor axes sit 0.05 above the ground, and the editor grid starts hidden like the editor
// ground until the editor list is shown.
void GLViewVuTovk::createEditorAxesAndGrid()
{
    editorAxes = WOAxes::New(Vector(1000, 1000, 1000), 2);
    editorAxes->setPosition(0, 0, 0.05f);
    editorAxes->setLabel("Editor Axes");
    pushOnto({worldLst, editorLst}, editorAxes);

    editorGrid = newGrid(sceneGrid, 0, "Editor Grid");
    editorGrid->isVisible = false;
    pushOnto({worldLst, editorLst}, editorGrid);
}

// The grid gets the same extent and spacing in both directions, its corner at the layout's corner
// and the given height. With sceneGrid that is 30480 / 304.8 = 100 cells each way starting at
// (-15240, -15240).
WO* GLViewVuTovk::newGrid(const ViewGridLayout& layout, float height, const char* label)
{
    const kelmColor4ub grey(std::uint8_t{127}, std::uint8_t{127}, std::uint8_t{127}, std::uint8_t{255});
    WO* grid = WOGridLinesRegular2D::New(layout.extent, layout.spacing, layout.extent, layout.spacing, &grey);
    grid->setPosition(layout.corner.x, layout.corner.y, height);
    grid->setLabel(label);
    return grid;
}

// A grid cannot be respaced, so both grids are rebuilt. Each old grid is erased from every list
// that holds it before it is deleted, and its replacement joins the same lists. The unit is stored
// last; cursorPositionText converts to feet when it is 0.
void GLViewVuTovk::setUnit(unsigned newUnit)
{
    if (!sceneHas("setUnit", {{worldGrid, "world grid"}, {editorGrid, "editor grid"}}))
        return;
    const ViewGridLayout layout = ViewGridLayout::forUnit(newUnit);
    fmt::print("Remove grids from old lists and creating new one with new unit: {} {:g}\n", newUnit, layout.spacing);
    const std::initializer_list<WorldContainer*> worldGridLists = {worldLst, locLst, gsLst, vorLst, dmePLst, dmeNLst};
    eraseFrom(worldGridLists, worldGrid);
    delete worldGrid;
    worldGrid = newGrid(layout, 0, "World Grid");
    worldGrid->renderOrderClass = 1;
    pushOnto(worldGridLists, worldGrid);

    eraseFrom({worldLst, editorLst}, editorGrid);
    delete editorGrid;
    editorGrid = newGrid(layout, 0, "Editor Grid");
    editorGrid->isVisible = false;
    editorGrid->renderOrderClass = 1;
    pushOnto({worldLst, editorLst}, editorGrid);
    unit = newUnit;
}

// Stores the origin and heading shared with the extraction grid, and moves a marker picture to
// show them.
void GLViewVuTovk::setReferenceOrigin(double x, double y, double z, double headingDeg)
{
    referenceOrigin = Vector(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    referenceHeadingDeg = headingDeg;
    if (referenceMarker == nullptr)
    {
        // The marker is made only once, as a 100 by 100 arrow picture; later calls only move and
        // turn it.
        referenceMarker = WOQuad::New(
            QuadOrientation::XY, ManagerEnvironmentConfiguration::getSharedMultimediaPath() + "/images/arrow-up.jpg",
            100, 100);
        worldLst->push_back(referenceMarker);
    }
    referenceMarker->setPosition(referenceOrigin);
    // Resetting the display matrix first makes the heading absolute: a second call with 30 degrees
    // leaves the marker at 30 degrees, not 60.
    referenceMarker->resetDisplayMatrix();
    turnAboutZ(*referenceMarker, headingDeg);
}

// This accessor has no check: it assumes the model's data has arrived and holds at least one mesh.
// Callers that cannot be sure of that use firstMeshSkinOf.
ModelMeshSkin& GLViewVuTovk::firstMeshSkin(Model& model) { return model.getModelDataShared()->getMeshes().at(0)->getSkin(); }

// Returns null instead of a skin when the model's data has not arrived or holds no meshes.
ModelMeshSkin* GLViewVuTovk::firstMeshSkinOf(Model& model)
{
    const ModelDataShared* data = model.getModelDataShared();
    return data == nullptr || data->getMeshes().empty() ? nullptr : &data->getMeshes().front()->getSkin();
}

// The threshold goes to the origin: the runway is moved back by half its box, and sunk by half its
// thickness so that its top lies on the ground; the box's normals are shown.
void GLViewVuTovk::placeNewRunway(WORunway& newRunway)
{
    Model* model = newRunway.getModel();
    const auto place = [&newRunway, model] {
        const Vector lengths = model->getBoundingBox().getLengths();
        newRunway.setPosition(Vector(-lengths.x / 2, 0, -lengths.z / 2));
        firstMeshSkin(*model).setShowNormals(true);
    };
    // A runway whose data is already present is placed now. Otherwise the placement waits as a
    // task on the runway, because it needs the box lengths from that data.
    if (model->getModelDataShared() != nullptr)
        place();
    else
        newRunway.enqueueTask(place);
    model->writeDepth = false;
}

// Checks the pairs in order and stops at the first null, printing its name with the operation, so
// only the first missing object is reported.
bool GLViewVuTovk::sceneHas(const char* operation,
                            std::initializer_list<std::pair<const void*, const char*>> objects)
{
    for (const auto& [object, name] : objects)
        if (object == nullptr)
        {
            fmt::print("WARNING: {}: no {} in this scene\n", operation, name);
            return false;
        }
    return true;
}

// Makes the same first-null check as sceneHas, with a different message and no operation name.
bool GLViewVuTovk::objectsExist(std::initializer_list<std::pair<const void*, const char*>> objects)
{
    for (const auto& [object, name] : objects)
        if (object == nullptr)
        {
            fmt::print("Error: {} does not exist...\n", name);
            return false;
        }
    return true;
}

bool GLViewVuTovk::localizerArraysExist() const
{
    return objectsExist({{locCourseArray, "Localizer course array"}, {locClearanceArray, "Localizer clearance array"}});
}

// The array is taken out of both lists it joined and queued rather than deleted, since its model
// may still be loading. Nulling the member makes a later add report it missing instead of pushing
// a queued object back.
void GLViewVuTovk::removeLocArray(WOAntennaLoc*& array, const char* operation, const char* name)
{
    if (!sceneHas(operation, {{array, name}}))
        return;
    eraseFrom({worldLst, locLst}, array);
    pendingDeletions.push_back(array);
    array = nullptr;
}

// Puts an existing array back on the world and localizer lists; a null array only prints a
// warning.
void GLViewVuTovk::addLocArray(WOAntennaLoc* array, const char* operation, const char* name)
{
    if (sceneHas(operation, {{array, name}}))
        pushOnto({worldLst, locLst}, array);
}

void GLViewVuTovk::removeLocCourseArray()
{
    removeLocArray(locCourseArray, "removeLocCourseArray", "localizer course array");
}

void GLViewVuTovk::removeLocClearanceArray()
{
    removeLocArray(locClearanceArray, "removeLocClearanceArray", "localizer clearance array");
}

void GLViewVuTovk::addLocCourseArray() { addLocArray(locCourseArray, "addLocCourseArray", "localizer course array"); }

void GLViewVuTovk::addLocClearanceArray()
{
    addLocArray(locClearanceArray, "addLocClearanceArray", "localizer clearance array");
}

void GLViewVuTovk::removeRunway()
{
    if (!sceneHas("removeRunway", {{runway, "runway"}}))
        return;
    eraseFrom({worldLst, locLst, gsLst, dmePLst}, runway);
    // The member keeps the removed runway until the caller replaces it, so it may be removed again.
    if (std::find(pendingDeletions.begin(), pendingDeletions.end(), runway) == pendingDeletions.end())
        pendingDeletions.push_back(runway);
}

// The counterpoise can only be given when the antenna is built, so a new antenna replaces the old
// one at its position, or at the origin when there was none. The old antenna is queued because its
// model may still be loading.
void GLViewVuTovk::setVORCounterpoise(double counterpoise)
{
    Vector at(0, 0, 0);
    if (vorAntenna != nullptr)
    {
        at = vorAntenna->getPosition();
        eraseFrom({worldLst, vorLst}, vorAntenna);
        pendingDeletions.push_back(vorAntenna);
    }
    vorAntenna = WOAntennaVOR::New(static_cast<float>(counterpoise));
    vorAntenna->setPosition(at);
    pushOnto({worldLst, vorLst}, vorAntenna);
}

void GLViewVuTovk::addRunway()
{
    if (!sceneHas("addRunway", {{runway, "runway"}}))
        return;
    // A removed runway put back is the world's again, not the queue's.
    std::replace(pendingDeletions.begin(), pendingDeletions.end(), static_cast<WO*>(runway), static_cast<WO*>(nullptr));
    pushOnto({worldLst, gsLst, locLst, dmePLst}, runway);
}

// The place function receives the new runway's box lengths and returns its position; for example,
// returning (-lengths.x / 2, 0, 0) moves the runway back by half its length.
void GLViewVuTovk::replaceRunway(const Vector& dimensions, const std::function<Vector(const Vector& lengths)>& place)
{
    if (!sceneHas("replaceRunway", {{runway, "runway"}}))
        return;
    // Visibility and glide-slope mode ownership are read before removeRunway, which queues the old
    // runway but leaves it in the member until the next line.
    const bool wasVisible = runway->isVisible;
    const bool modeOwnsIt = runway == modeRunway;
    removeRunway();
    runway = WORunway::New(dimensions);
    // The old one is queued for deletion: the mode's next start must retire the new one instead.
    if (modeOwnsIt)
        modeRunway = runway;
    // When the box is not ready, the placement is skipped rather than queued, and the runway stays
    // at the origin.
    if (boxIsReady(*runway->getModel()))
        runway->setPosition(place(runway->getModel()->getBoundingBox().getLengths()));
    else
        fmt::print("Error: Runway has no model data... it stays at the origin\n");
    if (!wasVisible)
        runway->hideRecursively();
    addRunway();
}

// Hides all five type lists, then shows the list of the named type. The number stored for the type
// (0 localizer up to 4 DME-N) later selects objects in showModelTypeObjects and
// getCurrentlyViewableWOs.
void GLViewVuTovk::setModelType(const std::string& type)
{
    if (!sceneHas("setModelType", {{thresholdAxes, "threshold axes"}, {editorAxes, "editor axes"}}))
        return;
    fmt::print("Switching from: {} to type: {}\n", modelType, type);
    // Both axes are reset first, so switching from a turned type back to the localizer or glide
    // slope undoes the turn.
    thresholdAxes->setDisplayMatrix(Mat4());
    editorAxes->setDisplayMatrix(Mat4());
    for (const WorldList* list : {vorLst, locLst, gsLst, dmePLst, dmeNLst})
        hideAll(*list);

    bool turnFrame = false;
    if (type == "localizer")
    {
        modelType = 0;
        showAll(*locLst);
    }
    else if (type == "glideslope")
    {
        modelType = 1;
        showAll(*gsLst);
    }
    else if (type == "vor")
    {
        modelType = 2;
        showAll(*vorLst);
        turnFrame = true;
    }
    else if (type == "dmep")
    {
        fmt::print("GLViewVuTovk::setModelType to DME P...\n");
        modelType = 3;
        showAll(*dmePLst);
        turnFrame = true;
    }
    else if (type == "dmen")
    {
        fmt::print("GLViewVuTovk::setModelType to DME N...\n");
        modelType = 4;
        showAll(*dmeNLst);
        turnFrame = true;
    }
    else
    {
        // An unknown name shows every type list and keeps the previous modelType.
        fmt::print("Error: Invalid Model Type.\n");
        for (const WorldList* list : {vorLst, locLst, gsLst, dmePLst, dmeNLst})
            showAll(*list);
    }
    // VOR and both DME types turn the threshold and editor axes a quarter turn clockwise about z,
    // seen from above.
    if (turnFrame)
    {
        const Mat4 turned = rotatedAbout({0, 0, 1}, -halfPi);
        thresholdAxes->setDisplayMatrix(turned);
        editorAxes->setDisplayMatrix(turned);
    }
    setRibbonsVisible(true);
}

// Type 5, used by glide-slope mode, and any other out-of-range value show nothing.
void GLViewVuTovk::showModelTypeObjects()
{
    const std::array<const WorldList*, 5> byType{locLst, gsLst, vorLst, dmePLst, dmeNLst};
    if (modelType >= 0 && modelType < static_cast<int>(byType.size()))
        showAll(*byType[static_cast<std::size_t>(modelType)]);
}

// Only vor and dmen turn the editor frame; dmep leaves it unturned, which differs from
// setModelType's treatment of the frame.
void GLViewVuTovk::setEditorScattererMode(const std::string& mode)
{
    if (!sceneHas("setEditorScattererMode", {{editorAxes, "editor axes"}}))
        return;
    fmt::print("Switching editor coordinate frame to: '{}'...\n", mode);
    editorAxes->setDisplayMatrix(Mat4());
    if (mode == "vor" || mode == "dmen")
    {
        editorAxes->setDisplayMatrix(rotatedAbout({0, 0, 1}, -halfPi));
        fmt::print("Editor Y axis now points along global (1,0,0)...\n");
    }
    else
        fmt::print("Editor X axis now points along global (1,0,0)...\n");
}

// The plane's position is the given point turned by the angle about z, and its model is turned by
// the same angle.
void GLViewVuTovk::setPlaneOrigin(const Vector& position, float angle)
{
    if (!sceneHas("setPlaneOrigin", {{imagePlane, "image plane"}}))
        return;
    imagePlane->setPosition(planePositionFor(position, angle));
    imagePlane->getModel()->setDisplayMatrix(Mat4::fromAxisAngle({0, 0, 1}, angle));
}

// Applies the rotation about z to the point; the point's z passes through unchanged.
Vector GLViewVuTovk::planePositionFor(const Vector& position, float angle)
{
    const Mat4 r = Mat4::fromAxisAngle({0, 0, 1}, angle);
    // r has no translation, so w = 1 adds nothing.
    return {r.at(0, 0) * position.x + r.at(1, 0) * position.y + r.at(2, 0) * position.z,
            r.at(0, 1) * position.x + r.at(1, 1) * position.y + r.at(2, 1) * position.z,
            r.at(0, 2) * position.x + r.at(1, 2) * position.y + r.at(2, 2) * position.z};
}

// x and y are divided by 100 and z passes through, so (200, 300, 2) becomes (2, 3, 2).
void GLViewVuTovk::setPlaneScale(const Vector& scale)
{
    if (sceneHas("setPlaneScale", {{imagePlane, "image plane"}}))
        imagePlane->getModel()->setScale(Vector(scale.x / 100, scale.y / 100, scale.z));
}

// Both focus switches call this before showing their own set of objects.
void GLViewVuTovk::hideWorld()
{
    for (std::size_t i = 0; i < worldLst->size(); ++i)
        worldLst->at(i)->hideRecursively();
}

// The flag is kept so that ribbons added later take the same visibility.
void GLViewVuTovk::setRibbonsVisible(bool visible)
{
    flightPathVisible = visible;
    for (WO* ribbon : flightPathRibbons)
        ribbon->isVisible = visible;
}

void GLViewVuTovk::setVisibleFlags(WO* wo, bool visible)
{
    if (wo != nullptr)
        wo->isVisible = visible;
}

// A shown image plane stands in for both grounds.
void GLViewVuTovk::showImagePlaneOrGrounds()
{
    ground->isVisible = !imagePlaneShown;
    editorGround->isVisible = !imagePlaneShown;
    imagePlane->isVisible = imagePlaneShown;
}

// Both focus switches need the camera, both grounds and the image plane, and only the full scene
// builds the grounds and the plane.
bool GLViewVuTovk::focusSceneIsPresent(const char* operation) const
{
    return sceneHas(operation,
                    {{cam, "camera"}, {ground, "ground"}, {editorGround, "editor ground"}, {imagePlane, "image plane"}});
}

// A camera flight in progress would carry the camera away from the pose it is given.
void GLViewVuTovk::swapCameraPose(Vector& savedPosition, Mat4& savedOrientation, const Vector& position,
                                  const Mat4& orientation)
{
    if (motionOperator != nullptr && motionOperator->isMotionActive())
        motionOperator->stopMotion();
    savedPosition = cam->getPosition();
    savedOrientation = cam->getDisplayMatrixCopy();
    cam->setPosition(position);
    cam->getModel()->setDisplayMatrix(orientation);
}

// The early return stops a second call from saving the editor pose over the saved main pose.
void GLViewVuTovk::onEditorGainFocus()
{
    if (editorFocus)
        return;
    if (!focusSceneIsPresent("onEditorGainFocus"))
        return;
    editorFocus = true;
    swapCameraPose(mainCameraPosition, mainCameraOrientation, editorCameraPosition, editorCameraOrientation);

    hideWorld();
    showAll(*editorLst);
    if (editableScatterer != nullptr)
        editableScatterer->showRecursively();
    for (WO* polyline : editableWirePolylines)
        polyline->showRecursively();
    setRibbonsVisible(false);

    setVisibleFlags(runway, false);
    showImagePlaneOrGrounds();
}

// Restores the main view: the model type's list, the ribbons when their flag is set, every
// scatterer and wire scatterer, the grounds or the image plane, and the current iso-surface.
void GLViewVuTovk::onMainGainFocus()
{
    if (!editorFocus)
        return;
    if (!focusSceneIsPresent("onMainGainFocus"))
        return;
    editorFocus = false;
    swapCameraPose(editorCameraPosition, editorCameraOrientation, mainCameraPosition, mainCameraOrientation);

    hideWorld();
    showModelTypeObjects();
    if (flightPathVisible)
        for (WO* ribbon : flightPathRibbons)
            ribbon->showRecursively();
    for (const auto* group : {&scatterers, &wireScatterers})
        for (WO* scatterer : *group)
            scatterer->showRecursively();

    showImagePlaneOrGrounds();
    setVisibleFlags(currentIsoSurface, true);
}

// A new ribbon takes the current flag, so it starts hidden while ribbons are switched off.
void GLViewVuTovk::addFlightPathRibbon(WOTrackingRibbon* ribbon)
{
    flightPathRibbons.push_back(ribbon);
    worldLst->push_back(ribbon);
    ribbon->isVisible = flightPathVisible;
}

// Each ribbon leaves the world list before it is deleted, so the list never holds a freed pointer.
void GLViewVuTovk::clearFlightPathSegments()
{
    for (WO*& ribbon : flightPathRibbons)
    {
        worldLst->erase(ribbon);
        delete ribbon;
        ribbon = nullptr;
    }
    flightPathRibbons.clear();
}

void GLViewVuTovk::toggleFlightPathVisibility() { setRibbonsVisible(!flightPathVisible); }

// Packs each axis as (min, max, step) into a Vector's x, y and z. exportResults reads only the min
// and max and derives its own step from the cuts and samples. The reference origin and heading set
// here are the same fields setReferenceOrigin writes.
void GLViewVuTovk::setExtractionParameters(double x, double y, double z, double headingDeg, int minX, int minY,
                                           int maxX, int maxY, int stepX, int stepY, int cuts, int samples)
{
    extractX = Vector(static_cast<float>(minX), static_cast<float>(maxX), static_cast<float>(stepX));
    extractY = Vector(static_cast<float>(minY), static_cast<float>(maxY), static_cast<float>(stepY));
    referenceOrigin = Vector(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    referenceHeadingDeg = headingDeg;
    extractCuts = cuts;
    extractSamples = samples;
}

// Builds a bare object whose model is a primitive shape made from the given points and their
// per-point colours.
WO* GLViewVuTovk::newLines(std::vector<Vector> points, std::vector<kelmColor4ub> colours)
{
    WO* wo = WO::New();
    wo->setModel(MGLPrimitiveShape::New(wo, &points, &colours));
    return wo;
}

// Turns about global z by a count of degrees scaled by the constant below. setReferenceOrigin,
// setMagneticVariation and buildExtractionGrid all pass their headings through here.
void GLViewVuTovk::turnAboutZ(WO& wo, double degrees)
{
    wo.rotateAboutGlobalZ(static_cast<float>(degrees * 0.01745329238474369));
}

// Each call replaces the indicator with a magenta line from the origin to 1000 along x, turned by
// the negated variation; for example, 10 degrees turns it by -10.
void GLViewVuTovk::setMagneticVariation(double degrees)
{
    if (magVarIndicator != nullptr)
    {
        worldLst->erase(magVarIndicator);
        delete magVarIndicator;
    }
    const kelmColor4ub magenta(std::uint8_t{255}, std::uint8_t{0}, std::uint8_t{255}, std::uint8_t{255});
    magVarIndicator = newLines({Vector(1000, 0, 0), Vector(0, 0, 0)}, {magenta, magenta});
    turnAboutZ(*magVarIndicator, -degrees);
    worldLst->push_back(magVarIndicator);
}

// The replaced grid is deleted: nothing else refers to it.
void GLViewVuTovk::buildExtractionGrid(double minX, double minY, double maxX, double maxY, int cuts, int samples)
{
    if (extractionGrid != nullptr)
    {
        worldLst->erase(extractionGrid);
        delete extractionGrid;
    }
    // Every point of the grid is white. The grid is built about its own origin and then moved to
    // the reference origin and turned by the heading, so the values set earlier by
    // setReferenceOrigin or setExtractionParameters decide where it lies.
    std::vector<Vector> points = ViewGridLayout::extractionSegments(minX, minY, maxX, maxY, cuts, samples);
    const kelmColor4ub white(std::uint8_t{255}, std::uint8_t{255}, std::uint8_t{255}, std::uint8_t{255});
    std::vector<kelmColor4ub> colours(points.size(), white);
    extractionGrid = newLines(std::move(points), std::move(colours));
    worldLst->push_back(extractionGrid);
    extractionGrid->setPosition(referenceOrigin);
    turnAboutZ(*extractionGrid, referenceHeadingDeg);
}

namespace
{
// Rays start green and turn red over five segments.
constexpr int rampSegments = 5;
// Thirty-five rays span the width, so the middle ray, index 17, points straight along the array's
// look direction.
constexpr int sweepRayCount = 35;
// The length of each ray and reflection that hits nothing.
constexpr float sweepRayLength = 10000;
constexpr float degreesToRadians = 0.017453292f;

// Red rises and green falls with t, which is capped at 1: t = 0.4 gives 0.4 red and 0.6 green, and
// any t of 1 or more gives pure red.
kelmColor4ub rampColour(float t)
{
    const float tt = std::min(1.0f, t);
    return kelmColor4ub(tt, 1.0f - tt, 0.0f, 1.0f);
}
} // namespace

void GLViewVuTovk::sweepFlightPathReflections(float widthDeg)
{
    // Clearing also resets sweepActive, so the flag is set again only after the array is known to
    // exist.
    clearFlightPathReflections();
    if (locClearanceArray == nullptr)
    {
        fmt::print("Error: sweepFlightPathReflections: the localizer clearance array does not exist...\n");
        return;
    }
    sweepWidthDeg = widthDeg;
    sweepActive = true;
    const Vector origin = locClearanceArray->getPosition();
    const Vector look = locClearanceArray->getLookDirection();
    for (int i = 0; i < sweepRayCount; ++i)
    {
        // Angles step evenly from -width/2 to +width/2 about z. With a width of 10, ray 0 is at -5
        // degrees, ray 17 at 0 and ray 34 at +5.
        const float angle = (static_cast<float>(i) / static_cast<float>(sweepRayCount - 1) - 0.5f) * widthDeg *
                            degreesToRadians;
        const Vector direction = look.rotate({0, 0, 1}, angle);
        traceSweepRay(origin, origin + direction * sweepRayLength, sweepReflectionLimit);
    }
}

void GLViewVuTovk::resweepRays()
{
    if (sweepActive)
        sweepFlightPathReflections(sweepWidthDeg);
    else
        clearFlightPathReflections();
}

// Rays are found by label, since both SweepRayHit and SweepRayNoHit contain SweepRay. They are
// gathered first and erased afterwards, so the walk over the world list is not disturbed by the
// erasing.
void GLViewVuTovk::clearFlightPathReflections()
{
    std::vector<WO*> segments;
    for (std::size_t i = 0; i < worldLst->size(); ++i)
        if (worldLst->at(i)->getLabel().find("SweepRay") != std::string::npos)
            segments.push_back(worldLst->at(i));
    for (WO* segment : segments)
    {
        worldLst->erase(segment);
        delete segment;
    }
    sweepActive = false;
}

// The width is stored even when no sweep is active, and the next sweep uses it; an active sweep is
// redrawn at once.
void GLViewVuTovk::setCrsCourseWidth(float widthDeg)
{
    // A NaN on either side compares unequal, so it re-sweeps.
    if (widthDeg == sweepWidthDeg)
        return;
    sweepWidthDeg = widthDeg;
    resweepRays();
}

// The stored limit counts segments, one more than the reflections: 2 reflections give a limit of
// 3, the direct ray plus two bounces. The early return compares against that offset.
void GLViewVuTovk::setSweepRaysReflectionLimit(int reflections)
{
    if (reflections == sweepReflectionLimit - 1)
        return;
    sweepReflectionLimit = reflections + 1;
    resweepRays();
}

// Only the first segments that hit nothing carry the SweepRayNoHit label, so only they are
// toggled; later segments carry SweepRayHit and stay shown.
void GLViewVuTovk::setUnobstructedRaysVisible(bool visible)
{
    if (visible == unobstructedRaysVisible)
        return;
    unobstructedRaysVisible = visible;
    for (std::size_t i = 0; i < worldLst->size(); ++i)
        if (worldLst->at(i)->getLabel() == "SweepRayNoHit")
            worldLst->at(i)->isVisible = visible;
}

// Casts one segment toward end and keeps the scatterer hit nearest to start, compared by squared
// distance. It draws that segment and recurses from the hit along the mirrored direction with one
// less remaining; reaching 0 ends the chain.
void GLViewVuTovk::traceSweepRay(const Vector& start, const Vector& end, int remaining)
{
    if (remaining <= 0)
        return;
    bool found = false;
    float nearest = 0;
    Vector hit;
    ModelHitInfo hitRecord;
    for (WO* scatterer : scatterers)
    {
        Vector point;
        ModelHitInfo record;
        if (scatterer->getNearestIntersectionWithLine(start, end, point, true, true, nullptr, &record) != irHIT)
            continue;
        const Vector d = point - start;
        const float distance = d.dotProduct(d);
        if (!found || distance < nearest)
        {
            found = true;
            nearest = distance;
            hit = point;
            hitRecord = record;
        }
    }

    // The segment's index from the start of the chain picks its ramp colours. With a limit of 3,
    // the first call has remaining 3 and index 0, and is coloured from t = 0 to 0.2.
    const int segment = sweepReflectionLimit - remaining;
    const kelmColor4ub startColour = rampColour(static_cast<float>(segment) / rampSegments);
    const kelmColor4ub endColour = rampColour(static_cast<float>(segment + 1) / rampSegments);
    if (!found)
    {
        // Only a first segment that hits nothing is drawn blue and can be hidden. A later segment
        // that misses is drawn as a final ramp-coloured segment at full length.
        const bool first = remaining == sweepReflectionLimit;
        const kelmColor4ub blue(std::uint8_t{0}, 0, 255, 255);
        WORayColored* ray = first ? WORayColored::New(start, end, blue, blue)
                                  : WORayColored::New(start, end, startColour, endColour);
        ray->setLabel(first ? "SweepRayNoHit" : "SweepRayHit");
        ray->isVisible = !first || unobstructedRaysVisible;
        worldLst->push_back(ray);
        return;
    }

    WORayColored* ray = WORayColored::New(start, hit, startColour, endColour);
    ray->setLabel("SweepRayHit");
    worldLst->push_back(ray);

    Vector n = hitRecord.faceNormal;
    const float length = n.magnitude();
    // A normal of near-zero length becomes zero, which leaves the direction unreflected so the ray
    // continues straight.
    n = length < 1e-5f ? Vector(0, 0, 0) : n / length;
    const Vector d = hit - start;
    // The normal is flipped to face the incoming segment, so r = d - 2(d·n)n sends the ray back
    // off the side it came from.
    if (d.dotProduct(n) > 0)
        n = -n;
    Vector r = d - n * (2 * d.dotProduct(n));
    r.normalize();
    // The next segment starts 0.01 off the surface along the normal, so it does not hit the same
    // face at its own start.
    traceSweepRay(hit + n * 0.01f, hit + r * sweepRayLength, remaining - 1);
}

void GLViewVuTovk::updateWorld()
{
    // After the base update, waiting model-data changes run before queued objects are deleted, and
    // retired cameras are checked last.
    GLView::updateWorld();
    // The lab window lives outside the world list, so its per-frame update is run here.
    if (varloWindow != nullptr)
        varloWindow->onUpdateWO();
    repairCameraBasis();
    stepIsoSurfaceAnimation();
    applyArrivedChanges();
    deleteLoadedPendingObjects();
    deleteIdleRetiredCameras();
}

// A basis vector counts as drifted when its squared length differs from 1 by more than 0.01; for
// example, a length of 1.006 squares to about 1.012. The orientation is then reset to identity,
// and a camera within 0.1 of z = 0 is lifted by 5.
void GLViewVuTovk::repairCameraBasis()
{
    if (cam == nullptr)
        return;
    const Model& model = *cam->getModel();
    const auto drifted = [](const Vector& v) { return std::abs(v.x * v.x + v.y * v.y + v.z * v.z - 1) > 0.01f; };
    if (!drifted(model.getLookDirection()) && !drifted(model.getRelYDirection()) &&
        !drifted(model.getNormalDirection()))
        return;
    fmt::print("Camera basis vectors are no longer orthogonal...\n");
    cam->getModel()->setDisplayMatrix(Mat4());
    if (std::abs(cam->getPosition().z) <= 0.1f)
        cam->setPosition(cam->getPosition() + Vector(0, 0, 5));
}

// Maps the pointer linearly across an orthographic area w by h centred on the camera, with window
// y flipped. Pointer x 400 in an 800-wide window with w = 200 gives 400·200/800 - 100 = 0 plus the
// camera's x. Unit 0 converts metres to feet, and the results are truncated to whole numbers.
std::string GLViewVuTovk::cursorPositionText(int mouseX, int mouseY, float w, float h, int windowWidth,
                                             int windowHeight, const Vector& cameraPosition, unsigned unit)
{
    constexpr float feetPerMetre = 3.2808399f;
    float x = static_cast<float>(mouseX) * w / static_cast<float>(windowWidth) - w / 2 + cameraPosition.x;
    float y = static_cast<float>(h * (static_cast<double>(windowHeight - mouseY) / windowHeight) - h / 2 +
                                 cameraPosition.y);
    if (unit == 0)
    {
        x *= feetPerMetre;
        y *= feetPerMetre;
    }
    return fmt::format("Cursor Position: {} {}", static_cast<long>(x), static_cast<long>(y));
}

// An object and its parts whose models read no file, or whose files' loads have completed.
bool GLViewVuTovk::modelsHaveArrived(const WO& wo)
{
    // An object whose own model is null counts as arrived, and the check recurses through every
    // child.
    if (wo.getModel() != nullptr && wo.getModel()->isAwaitingData())
        return false;
    return std::all_of(wo.getChildren().begin(), wo.getChildren().end(),
                       [](const WO* child) { return modelsHaveArrived(*child); });
}

// An object leaves the queue once the models of it and its parts have arrived, so no load completes
// into a deleted object.
void GLViewVuTovk::deleteLoadedPendingObjects()
{
    // Deleted slots are nulled rather than erased, so the loop's references stay valid; the vector
    // is cleared only once every slot is null.
    for (WO*& wo : pendingDeletions)
        if (wo != nullptr && modelsHaveArrived(*wo))
        {
            delete wo;
            wo = nullptr;
        }
    if (std::all_of(pendingDeletions.begin(), pendingDeletions.end(), [](const WO* wo) { return wo == nullptr; }))
        pendingDeletions.clear();
}

// A new change with the same key replaces one still waiting, so repeated requests for one object
// apply only the last. The change is tried at once and otherwise each frame. Because the model is
// fetched through a function, each try uses the object the member holds at that moment.
void GLViewVuTovk::whenModelDataArrives(const std::string& key, const char* object, std::function<Model*()> model,
                                        std::function<void()> change)
{
    std::erase_if(waitingChanges, [&key](const WaitingChange& waiting) { return waiting.key == key; });
    waitingChanges.push_back({key, object, std::move(model), std::move(change)});
    applyArrivedChanges();
}

// Waiting changes are moved out first, so a change run in this pass can queue new ones without
// disturbing the loop; a change still waiting goes back into the list. A missing model, or one
// that is neither ready nor loading, drops its change with a message.
void GLViewVuTovk::applyArrivedChanges()
{
    std::vector<WaitingChange> waiting;
    waiting.swap(waitingChanges);
    for (WaitingChange& w : waiting)
    {
        const Model* model = w.model();
        if (model == nullptr)
            fmt::print("Error: {} does not exist... {} is dropped\n", w.object, w.key);
        else if (boxIsReady(*model))
            w.change();
        else if (!model->isAwaitingData())
            fmt::print("Error: {} has no model data... {} is dropped\n", w.object, w.key);
        else
            waitingChanges.push_back(std::move(w));
    }
}

void GLViewVuTovk::onResizeWindow(int width, int height) { GLView::onResizeWindow(width, height); }

void GLViewVuTovk::onMouseDown(const SDL_MouseButtonEvent& e) { GLView::onMouseDown(e); }

void GLViewVuTovk::onMouseUp(const SDL_MouseButtonEvent& e) { GLView::onMouseUp(e); }

// Each window is drawn only when its mode flag is set and it exists.
void GLViewVuTovk::drawApplicationWindows()
{
    if (varloMode && varloWindow != nullptr)
        varloWindow->drawImGui_for_this_frame();
    if (vugsMode && vugsWindow != nullptr)
        vugsWindow->drawImGui_for_this_frame();
    if (orthoWindowShown && orthoWindow != nullptr)
        orthoWindow->drawImGui_for_this_frame();
}

// The cursor readout takes the y and z of the camera's orthographic extents as the width and
// height of the visible area.
void GLViewVuTovk::onMouseMove(const SDL_MouseMotionEvent& e)
{
    GLView::onMouseMove(e);
    if (orthoWindow == nullptr || !orthoWindow->isVisible || cam == nullptr)
        return;
    const Vector extents = cam->getCameraOrthographicFrustumExtents();
    orthoWindow->cursorText =
        cursorPositionText(e.x, e.y, extents.y, extents.z, ManagerWindowing::getWindowWidth(),
                           ManagerWindowing::getWindowHeight(), cam->getPosition(), unit);
}

// Keys 1 and 2 switch the projection, a shows the scene bounds from above, 3 looks straight down,
// 4 moves to a fixed approach point looking along +x, and b places the camera above the middle of
// the scene box.
void GLViewVuTovk::onKeyDown(const SDL_KeyboardEvent& key)
{
    GLView::onKeyDown(key);
    if (cam == nullptr)
        return;
    switch (key.keysym.sym)
    {
    case SDLK_1:
        setOrthographicProjection();
        break;
    case SDLK_2:
        setPerspectiveProjection();
        break;
    case SDLK_a:
        showSceneBoundsFromAbove();
        break;
    case SDLK_3:
        cam->setCameraLookDirection(Vector(0, 0, -1));
        break;
    case SDLK_4:
        // The factor 0.3048 turns feet into metres: 13500 ft back is -4114.8 and 1500 ft up is
        // 457.2.
        cam->setPosition(Vector(0.3048f * -13500, 0, 0.3048f * 1500));
        cam->setCameraLookDirection(Vector(1, 0, 0));
        cam->setCameraNormalDirection(Vector(0, 0, 1));
        break;
    case SDLK_b:
        // Above the middle of the scene box, looking down.
        cam->updateCameraMatrices();
        // The height is the box's middle z plus its top z plus 100: with z from 0 to 20 that gives
        // 10 + 20 + 100 = 130.
        cam->setPosition(Vector((sceneBoundsMin.x + sceneBoundsMax.x) / 2, (sceneBoundsMin.y + sceneBoundsMax.y) / 2,
                                (sceneBoundsMin.z + sceneBoundsMax.z) / 2 + sceneBoundsMax.z + 100));
        cam->setCameraLookDirection(Vector(0, 0, -1));
        break;
    default:
        break;
    }
}

void GLViewVuTovk::onKeyUp(const SDL_KeyboardEvent& key)
{
    // Key releases go only to the actor, not to the base class.
    if (actor != nullptr)
        actor->onKeyUp(key);
}

void GLViewVuTovk::onCreate()
{
    fmt::print("Entering onCreate\n");
    // The window title carries the compile date and time of this source.
    ManagerWindowing::setWindowTitle(std::string("varlo ") + __DATE__ + ", " + __TIME__ + " EST");
    fmt::print("Changing camera mode.\n");
    setCameraMode(11);
    if (cam != nullptr)
    {
        cam->setPosition(Vector(150, 125, 125));
        cam->setCameraLookDirection(Vector(-0.85f, -0.35f, -0.4f).getNormalized());
    }
    fmt::print("Leaving onCreate\n");
    fmt::print("Gonna init here...\n");
    // The filter logs each window event and returns 1, which in SDL keeps the event in the queue;
    // its user-data pointer is unused.
    SDL_SetEventFilter(&GLViewVuTovk::windowEventFilter, nullptr);
}

int GLViewVuTovk::windowEventFilter(void*, SDL_Event* event)
{
    if (event->type == SDL_WINDOWEVENT)
        fmt::print("{}", windowEventText(event->window));
    return 1;
}

void GLViewVuTovk::onUnused() {}

// Lab runs ---------------------------------------------------------------------------------------

namespace
{

// The lab's feet-to-metres factor is the single-precision constant, widened where it meets doubles.
constexpr double kMetresPerFoot = static_cast<double>(0.3048f);

long long millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// Copies a sample axis's first, last and step, in that order, for metresOf and the box corners
// below.
std::array<double, 3> axisOf(const SampleAxis& axis) { return {axis.first, axis.last, axis.step}; }

// An axis of the sample grid in metres, as first, last and step.
Vector metresOf(const std::array<double, 3>& axis)
{
    return {static_cast<float>(axis[0] * kMetresPerFoot), static_cast<float>(axis[1] * kMetresPerFoot),
            static_cast<float>(axis[2] * kMetresPerFoot)};
}

} // namespace

// The uncached scenario builds its row from the course array's x, so it needs that array; other
// numbers read a row from a table. A missing row means there is nothing to do and counts as
// success.
bool GLViewVuTovk::setScenario(int scenario)
{
    currentScenario = scenario;
    std::optional<LabScenario> row;
    if (scenario == IsoSurfaceCache::kUncachedScenario)
    {
        if (locCourseArray == nullptr)
        {
            std::cout << "ERROR: the save needs the localizer course array, and this scene has none" << std::endl;
            return false;
        }
        row = LabScenario::forSave(locCourseArray->getPosition().x);
    }
    else
    {
        row = LabScenario::fromTable(scenario);
    }
    if (!row)
        return true;

    sampleGridCounts = row->counts;
    bool written = true;
    // Only a row that names a grid file sets the sample axes and writes that file; the save also
    // points flightPathFileName at it for updateDeckFile.
    if (!row->gridFile.empty())
    {
        sampleGridX = axisOf(row->x);
        sampleGridY = axisOf(row->y);
        sampleGridZ = axisOf(row->z);
        if (scenario == IsoSurfaceCache::kUncachedScenario)
            flightPathFileName = row->gridFile;
        written = row->writeGridFile(row->gridFile);
        if (!written)
            std::cout << "ERROR: could not write the flight-path grid file '" << row->gridFile << "'" << std::endl;
        else if (row->printsCreated)
            std::cout << "flightpath created" << std::endl;
    }
    outputFilePath = row->resultPath;
    deckName = row->deckName;
    // Only the save copies the deck template, and only after its grid file was written.
    if (scenario == IsoSurfaceCache::kUncachedScenario && written)
        written = LabDeckFile::copyTemplate(ManagerEnvironmentConfiguration::getLocalMultimediaPath() + "temp.dat",
                                            deckName + ".dat");
    return written;
}

// Points the scenario's deck at the flight-path file, so setScenario must have set deckName and
// flightPathFileName first.
bool GLViewVuTovk::updateDeckFile() { return LabDeckFile::pointFlightProfileAt(deckName + ".dat", flightPathFileName); }

bool GLViewVuTovk::runILSCalc()
{
    // The run rewrites its listing: without the last one, a run that fails leaves nothing stale to read.
    std::error_code ignored;
    std::filesystem::remove("./scratch/" + deckName + ".out", ignored);
    return FenwaveLibrary::runILSCalc(deckName, quitRequestCheck());
}

bool GLViewVuTovk::parseFieldStrengths()
{
    return FieldResultReader::parseFieldStrengths(outputFilePath, sampleGridCounts, fieldGrid, parsedFieldGrids);
}

// The shown surface leaves the world first. Then a cached surface for this scenario, field and
// level is shown if there is one; otherwise a new one is built and stored in the cache.
void GLViewVuTovk::generateIsoSurface(float level, int field)
{
    const auto start = std::chrono::steady_clock::now();
    // The shift works on a copy, so fieldGrid stays unshifted for other levels.
    FieldGrid shifted = fieldGrid;
    if (currentIsoSurface != nullptr)
        worldLst->erase(currentIsoSurface);
    if (WOIsoSurface* cached = isoSurfaceCache.find(currentScenario, field, level))
    {
        currentIsoSurface = cached;
        std::cout << "Isosurface in cache for: " << level << std::endl;
        worldLst->push_back(currentIsoSurface);
    }
    else
    {
        // Subtracting the level moves it to zero: at level 0.5 a sample of 0.7 becomes 0.2, and
        // the surface lies where the shifted values cross zero.
        for (auto& plane : shifted)
            for (auto& column : plane)
                for (FieldSample& sample : column)
                    for (double& value : sample)
                        value -= level;
        auto* function = new ImplicitFunctionRaw(shifted, field, metresOf(sampleGridX), metresOf(sampleGridY),
                                                 metresOf(sampleGridZ));
        // Box corners in metres are first × 0.3048 + 5 and last × 0.3048 - 1.5 × step; an axis
        // from 0 to 1000 with step 10 gives 5 and about 289.8.
        const auto corner = [](const std::array<double, 3>& axis, bool last) {
            return static_cast<float>(last ? kMetresPerFoot * axis[1] - 1.5 * axis[2] : kMetresPerFoot * axis[0] + 5);
        };
        const Vector minimum(corner(sampleGridX, false), corner(sampleGridY, false), corner(sampleGridZ, false));
        const Vector maximum(corner(sampleGridX, true), corner(sampleGridY, true), corner(sampleGridZ, true));
        WOIsoSurface* generated =
            WOIsoSurface::New(function, 5.0f, minimum, maximum, quitRequestCheck());
        // A stopped build is discarded and the previous surface is put back in the world.
        if (generated->wasStopped())
        {
            delete generated;
            if (currentIsoSurface != nullptr)
                worldLst->push_back(currentIsoSurface);
            std::cout << "Isosurface generation is left unfinished: the program is quitting" << std::endl;
            return;
        }
        currentIsoSurface = generated;
        worldLst->push_back(currentIsoSurface);
        // The cache returns the surface it replaced, which is deleted unless it is still the
        // current or alternate surface.
        retireReplacedIsoSurface(isoSurfaceCache.store(currentScenario, field, level, currentIsoSurface));
        std::cout << "Isosurface loaded for " << level << std::endl;
    }
    std::cout << "Time to isosurface " << millisecondsSince(start) << std::endl;
}

// Each step runs only if the one before succeeded, so a failed write, run or parse leaves the
// shown surface unchanged. A full cycle ends with field 1's surface at level 1e-5.
bool GLViewVuTovk::runSaveCycle()
{
    // Saves queued behind a quit request would each start a run only to stop it.
    if (quitRequestedDuringWork())
    {
        std::cout << "The save is not run: the program is quitting" << std::endl;
        return false;
    }
    if (!setScenario(IsoSurfaceCache::kUncachedScenario) || !updateDeckFile() || !runILSCalc() ||
        !parseFieldStrengths())
        return false;
    generateIsoSurface(1e-5f, 1);
    return true;
}

// Reads the CDI results, using the fixed ideal glide-slope file, into the same field grids that
// parseFieldStrengths fills.
bool GLViewVuTovk::parseCDI()
{
    return FieldResultReader::parseCDI("idealGlideslope.flt", outputFilePath, sampleGridCounts, fieldGrid,
                                       parsedFieldGrids);
}

void GLViewVuTovk::writeCurrentIso()
{
    // With no shown surface or no mesh, the file is not written and a warning is printed.
    Mesh* mesh = currentIsoSurface != nullptr ? currentIsoSurface->getMesh() : nullptr;
    if (mesh == nullptr)
    {
        std::cout << "WARNING: no isosurface is shown; \"currentIso.txt\" is not written" << std::endl;
        return;
    }
    if (!IsoSurfaceFile::write(*mesh, "currentIso.txt"))
        std::cout << "ERROR: \"currentIso.txt\" could not be written" << std::endl;
}

void GLViewVuTovk::computeChangeDetection() { FieldChangeDetection::apply(fieldGrid, parsedFieldGrids); }

// A quit request is checked between levels, so no new level starts once quitting has begun.
void GLViewVuTovk::generateIsoSurfaceCache(float start, float stop, float increment, int field)
{
    const auto started = std::chrono::steady_clock::now();
    for (const float level : IsoSurfaceCache::cacheLevels(start, stop, increment))
    {
        if (quitRequestedDuringWork())
            break;
        std::cout << "Generating isoSurface for " << level << std::endl;
        generateIsoSurface(level, field);
    }
    std::cout << "Time to generate isosurface cache" << millisecondsSince(started) << std::endl;
}

namespace
{
// Steady-clock time counted in 100-nanosecond ticks; one millisecond is 10000 ticks.
std::int64_t ticksOf100ns()
{
    return std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

// The shown surface leaves the world, and from then on the animation's steps choose which cached
// surface is in the list.
void GLViewVuTovk::startIsoSurfaceAnimation()
{
    isoSurfaceCache.startAnimation(currentScenario, currentField, ticksOf100ns());
    worldLst->erase(currentIsoSurface);
}

void GLViewVuTovk::stopIsoSurfaceAnimation()
{
    isoSurfaceCache.stopAnimation();
    worldLst->erase(currentIsoSurface);
}

void GLViewVuTovk::swapAlternateIsoSurface()
{
    worldLst->erase(currentIsoSurface);
    std::swap(currentIsoSurface, alternateIsoSurface);
    if (currentIsoSurface != nullptr)
        worldLst->push_back(currentIsoSurface);
}

// At each step, the hidden surface leaves the world list and the shown one joins it and becomes
// current; frames with no step change nothing.
void GLViewVuTovk::stepIsoSurfaceAnimation()
{
    const std::optional<IsoSurfaceCache::AnimationStep> step = isoSurfaceCache.stepAnimation(ticksOf100ns());
    if (!step)
        return;
    worldLst->erase(step->hidden);
    worldLst->push_back(step->shown);
    currentIsoSurface = step->shown;
}

void GLViewVuTovk::retireReplacedIsoSurface(WOIsoSurface* replaced)
{
    // Current and alternate surfaces are still referenced, so only other replaced surfaces are
    // erased and deleted.
    if (replaced == nullptr || replaced == currentIsoSurface || replaced == alternateIsoSurface)
        return;
    worldLst->erase(replaced);
    delete replaced;
}

// Cached, current and alternate surfaces are gathered in a set so that one held in several places
// is deleted once. Surfaces still in the world list are left to the base's cleanup, and both
// pointers are nulled afterwards.
void GLViewVuTovk::deleteIsoSurfacesOutsideTheWorld()
{
    std::set<WOIsoSurface*> surfaces;
    for (WOIsoSurface* surface : isoSurfaceCache.surfaces())
        surfaces.insert(surface);
    surfaces.insert(currentIsoSurface);
    surfaces.insert(alternateIsoSurface);
    surfaces.erase(nullptr);
    for (WOIsoSurface* surface : surfaces)
        if (worldLst == nullptr || !worldLst->contains(surface))
            delete surface;
    currentIsoSurface = alternateIsoSurface = nullptr;
}

// Glide-slope mode, terrain, image plane picture and DXF drawing -------------------------------

namespace
{

// The heights' colour: hue from red at the lowest to magenta at the highest; a flat terrain is
// green. Opaque throughout: the mesh is drawn blended, where a nearly clear green would vanish.
kelmColor4ub terrainColour(double z, double zMin, double zMax)
{
    if (std::abs(zMax - zMin) < 0.001)
        return kelmColor4ub(std::uint8_t{0}, std::uint8_t{255}, std::uint8_t{0}, std::uint8_t{255});
    // t runs from 0 at zMin to 1 at zMax and sets the hue to t × 5/6, so a height halfway between
    // gives hue 5/12.
    const double t = std::clamp((z - zMin) / (zMax - zMin), 0.0, 1.0);
    const Vector rgb = hsvToRgb(Vector(static_cast<float>(t * 5 / 6), 1, 1));
    // Components are truncated, so 1.0 gives 255 and 0.999 gives 254.
    const auto byte = [](float c) { return static_cast<std::uint8_t>(c * 255); };
    return kelmColor4ub(byte(rgb.x), byte(rgb.y), byte(rgb.z), std::uint8_t{255});
}

// Every row must be non-empty and as long as row 0; rows of 4, 4 and 3 points report row 2, with 3
// points against 4. A list with no rows passes.
std::string terrainShapeError(const GLViewVuTovk::TerrainRows& rows)
{
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (rows[r].size() != rows.front().size() || rows[r].empty())
            return fmt::format("row {} holds {} points, row 0 {}", r, rows[r].size(), rows.front().size());
    return {};
}

} // namespace

// The picture replaces the first texture, or becomes it if there is none. It is dropped with a
// warning while the model's data has not arrived. Success hides both grounds and sets
// imagePlaneShown so that later focus switches keep the plane shown.
void GLViewVuTovk::setPlaneTexture(Tex texture)
{
    // By short-circuit, the second check reads the plane's model only after the first has found
    // the plane.
    if (!sceneHas("setPlaneTexture", {{imagePlane, "image plane"}}) ||
        !sceneHas("setPlaneTexture", {{imagePlane->getModel(), "image plane model"}}))
        return;
    Model* model = imagePlane->getModel();
    if (model->getModelDataShared() == nullptr)
    {
        fmt::print("WARNING: setPlaneTexture: the image plane's model has not arrived; the picture is ignored\n");
        return;
    }
    ModelMeshSkin* skin = firstMeshSkinOf(*model);
    if (skin == nullptr)
    {
        fmt::print("WARNING: setPlaneTexture: the image plane's model has no mesh; the picture is ignored\n");
        return;
    }
    std::vector<Tex>& textures = skin->getTextures();
    if (textures.empty())
        textures.push_back(texture);
    else
        textures.front() = texture;
    setVisibleFlags(ground, false);
    setVisibleFlags(editorGround, false);
    imagePlane->isVisible = true;
    imagePlaneShown = true;
}

// Erases the object from every list it may have joined, including lists it never entered, and
// queues it only once, so retiring it twice does not delete it twice.
void GLViewVuTovk::retire(WO* wo)
{
    if (wo == nullptr)
        return;
    // A runway replaced by an editor message joined the model types' lists too.
    eraseFrom({worldLst, locLst, gsLst, vorLst, dmePLst, dmeNLst, editorLst}, wo);
    if (std::find(pendingDeletions.begin(), pendingDeletions.end(), wo) == pendingDeletions.end())
        pendingDeletions.push_back(wo);
}

// Sets the whole world list aside, each object with its lifetime sentinel so that the destructor
// can tell which were deleted since. It then builds the mode's own array and runway and subscribes
// to glide-slope offset messages.
void GLViewVuTovk::VuGSInit()
{
    // Type 5 matches no type list, and fitOrthographicFrame uses it to size the view by the scene
    // bounds.
    modelType = 5;
    for (std::size_t i = 0; i < worldLst->size(); ++i)
        setAsideByGlideSlopeMode.emplace_back(worldLst->at(i), worldLst->at(i)->getLifetimeSentinal());
    worldLst->clear();
    // A second start replaces the mode's own array and runway; the scene's earlier ones stay set aside.
    for (WO* own : {static_cast<WO*>(vugsGsArray), static_cast<WO*>(modeRunway)})
        if (own != nullptr)
        {
            // The mode's own objects leave the set-aside list before they are retired, so they are
            // not deleted a second time through it.
            std::erase_if(setAsideByGlideSlopeMode, [own](const auto& aside) { return aside.first == own; });
            retire(own);
        }

    // Three elements stacked on z at 7, 14 and 28.
    const std::vector<float> elements{0, 0, 7, 0, 0, 14, 0, 0, 28};
    vugsGsArray = WOAntennaGS::New(elements, elements, 0.3048f * 50);
    vugsGsArray->rotateAboutGlobalZ(halfPi);
    worldLst->push_back(vugsGsArray);

    if (vugsWindow == nullptr)
        vugsWindow = WOImGuiVuGS::New();

    runway = WORunway::New(Vector(375, 10, 0.01f));
    modeRunway = runway;
    runway->rotateAboutGlobalZ(halfPi);
    // The y of 187.5 is half the runway's 375 length.
    runway->setPosition(0, 187.5f, 0);
    worldLst->push_back(runway);

    register_NetMsg_to_user_defined_callback<NetMsgAntGsOffset>(
        [this](std::unique_ptr<NetMsgAntGsOffset> msg) {
            if (sceneTakesNumbersOf(*msg))
                onGsOffset(msg->offset);
        });
}

// Only the array's x changes; its y and z stay as terrain placement left them.
void GLViewVuTovk::onGsOffset(float x)
{
    const Vector p = vugsGsArray->getPosition();
    vugsGsArray->setPosition(x, p.y, p.z);
}

// Objects that glide-slope mode took out of the world list are its own to delete, an editor's cubes
// among them; those deleted since, queued for deletion, back in the world list or kept by the
// iso-surface cache are left to whoever has them.
void GLViewVuTovk::deleteObjectsSetAsideByGlideSlopeMode()
{
    // The queue, the cache and both surface pointers are gathered first, because their owners
    // delete those objects.
    std::set<const WO*> heldElsewhere(pendingDeletions.begin(), pendingDeletions.end());
    for (WOIsoSurface* surface : isoSurfaceCache.surfaces())
        heldElsewhere.insert(surface);
    heldElsewhere.insert(currentIsoSurface);
    heldElsewhere.insert(alternateIsoSurface);

    // The member is emptied before anything is deleted, so the walk works on its own copy.
    auto setAside = std::move(setAsideByGlideSlopeMode);
    setAsideByGlideSlopeMode.clear();
    // An object set aside twice is deleted once: its sentinel goes with it.
    for (const auto& [wo, sentinel] : setAside)
        if (wo != nullptr && !sentinel.expired() && !heldElsewhere.contains(wo) && !worldLst->contains(wo))
            delete wo;
}

// Checks the grid, colours each point by its raw height and keeps the raw rows. It then shifts the
// rows by the array's y and scales the heights before building the new terrain. The old terrain is
// retired only after the new one exists, and the runway is then refitted.
void GLViewVuTovk::setTerrain3D(TerrainRows& rows)
{
    if (!sceneHas("setTerrain3D", {{vugsGsArray, "glide-slope mode array"}}))
        return;
    if (const std::string error = terrainShapeError(rows); !error.empty())
    {
        fmt::print("ERROR: setTerrain3D: the terrain is no grid: {}; terrain and runway stay as they were\n", error);
        return;
    }
    // Starting values that any ordinary real height replaces.
    double zMin = 2147483647;
    double zMax = -2147483647;
    for (const auto& row : rows)
        for (const VectorT<double>& p : row)
        {
            zMin = std::min(zMin, p.z);
            zMax = std::max(zMax, p.z);
        }
    std::vector<std::vector<kelmColor4ub>> colours;
    colours.reserve(rows.size());
    for (const auto& row : rows)
    {
        std::vector<kelmColor4ub>& line = colours.emplace_back();
        line.reserve(row.size());
        for (const VectorT<double>& p : row)
            line.push_back(terrainColour(p.z, zMin, zMax));
    }
    // Stored before the shift and scale, so a later scale change starts again from the raw heights
    // rather than scaling twice.
    terrainPoints = rows;

    const double arrayY = vugsGsArray->getPosition().y;
    for (auto& row : rows)
        for (VectorT<double>& p : row)
        {
            p.y += arrayY;
            p.z *= terrainHeightScale;
        }
    // Empty rows pass the shape check; they clear the stored points but leave the terrain and
    // runway as they were.
    if (rows.empty())
        return;

    WOGrid* newTerrain = WOGrid::New(rows, VectorT<double>(1, 1, 1), colours);
    // The per-vertex colour program is the shader path's; the fixed-function path colours by vertex itself.
    if (ManagerWindowing::windowExists() && ManagerOpenGLState::isGL32OrGreater() &&
        newTerrain->getModel()->getModelDataShared() != nullptr)
        if (GLSLShader* shader = GLSLShaderDefaultGL32PerVertexColor::New())
            firstMeshSkin(*newTerrain->getModel()).setShader(shader);
    retire(terrain);
    terrain = newTerrain;
    worldLst->push_back(terrain);
    // A failed placement returns before retiring anything, so the old runway stays.
    placeRunwayOnTerrain(rows);
}

// The runway runs from the first row (or the array, when it stands further out) to the threshold
// at y = 0, sloped to the height found there; the array stands on the first row's ground.
bool GLViewVuTovk::placeRunwayOnTerrain(const TerrainRows& rows)
{
    // x is the larger of the array's distance before the threshold and the first row's distance,
    // both taken as positive numbers.
    const float x = static_cast<float>(std::max(-static_cast<double>(vugsGsArray->getPosition().y), -rows[0][0].y));
    std::size_t passed = 0;
    // Counts the leading rows that lie before y = 0, with a tolerance of 0.0001; if the first row
    // is already past, nothing is placed.
    while (passed < rows.size() && rows[passed][0].y <= -0.0001)
        ++passed;
    if (passed == 0)
        return false;
    const std::size_t i = passed - 1;
    if (i + 1 >= rows.size())
    {
        fmt::print("ERROR: setTerrain3D: every row lies before the threshold; the runway is not placed\n");
        return false;
    }
    const auto& row = rows[i];
    // j is the first point of that row at or past x = 0, with the same tolerance.
    const auto firstPast = std::find_if(row.begin(), row.end(), [](const VectorT<double>& p) { return p.x > -0.0001; });
    const auto j = static_cast<std::size_t>(firstPast - row.begin());
    if (j >= rows[0].size())
        return false;
    const VectorT<double>& below = rows[i][j];
    const VectorT<double>& above = rows[i + 1][j];
    if (!(above.y > below.y))
    {
        fmt::print("ERROR: setTerrain3D: rows {} and {} do not advance in y at point {}; the runway is not placed\n",
                   i, i + 1, j);
        return false;
    }
    const float z0 = static_cast<float>(rows[0][j].z);
    // The height at y = 0 is interpolated linearly between the two rows: with y from -10 to 10 and
    // z from 2 to 4, h = 10/20 × 2 + 2 = 3.
    const float h = static_cast<float>(-below.y / (above.y - below.y) * (above.z - below.z) + below.z);
    // The slope angle rises from the first row's height z0 to h over the distance x.
    const float a = std::atan2(h - z0, x);
    const float m = static_cast<float>(std::sqrt(static_cast<double>(x * x) + 2.0 * x * std::cos(static_cast<double>(a))));

    retire(runway);
    runway = WORunway::New(Vector(m, 10, 0.01f));
    modeRunway = runway;
    runway->rotateAboutGlobalZ(-static_cast<float>(M_PI) / 2);
    // The runway's middle is set at y = -m/2 and halfway between z0 and h, and it is tilted by the
    // slope about its own y afterwards.
    runway->setPosition(0, -m / 2, h - (h - z0) / 2);
    runway->depthAlways = false;
    worldLst->push_back(runway);
    runway->rotateAboutRelY(a);

    const Vector p = vugsGsArray->getPosition();
    // The array is stood on the first row's ground at the threshold column.
    vugsGsArray->setPosition(p.x, p.y, z0);
    return true;
}

void GLViewVuTovk::reapplyTerrainHeightScale()
{
    // A copy is passed because setTerrain3D shifts and scales the rows it is given.
    TerrainRows rows = terrainPoints;
    setTerrain3D(rows);
}

void GLViewVuTovk::readDxfFile(const std::string& path)
{
    // The reader starts from the current scene bounds. If it fails, the old polylines stay and
    // nothing else changes.
    dxfDrawing.sceneBoundsMin = sceneBoundsMin;
    dxfDrawing.sceneBoundsMax = sceneBoundsMax;
    if (!DxfReader::readDxfFile(path, dxfDrawing, quitRequestCheck()))
        return;
    for (WO* line : dxfPolylineWOs)
        retire(line);
    dxfPolylineWOs.clear();
    takeDxfBounds();

    // Centred across; heights stay as drawn.
    const Vector centre((sceneBoundsMin.x + sceneBoundsMax.x) / 2, (sceneBoundsMin.y + sceneBoundsMax.y) / 2, 0);
    for (const DxfDrawing::Points& points : dxfDrawing.dxfPolylines)
    {
        std::vector<Vector> colours;
        colours.reserve(points.size());
        for (const Vector& p : points)
            colours.push_back(hsvToRgb(Vector(dxfDrawing.hueOf(p.z), 1, 1)));
        WORawPolyline* line =
            WORawPolyline::New(points.data(), colours.data(), static_cast<unsigned>(points.size()));
        if (line->getModel() != nullptr && line->getModel()->getModelDataShared() != nullptr)
            if (GLSLShader* shader = ManagerShader::getDefaultPerVertexColorShader())
                firstMeshSkin(*line->getModel()).setShader(shader->clone());
        line->setPosition(Vector(-centre.x, -centre.y, -centre.z));
        worldLst->push_back(line);
        dxfPolylineWOs.push_back(line);
    }
}

namespace
{
// A box whose spans, centre and the top-down camera's height above it (the keys a and b, the
// orthographic switch) are all finite floats: each bound finite and within a quarter of the largest.
bool isShowableBox(const Vector& min, const Vector& max)
{
    constexpr float limit = std::numeric_limits<float>::max() / 4;
    for (std::size_t k = 0; k < 3; ++k)
        if (!(std::fabs(min[k]) <= limit && std::fabs(max[k]) <= limit))
            return false;
    return true;
}
} // namespace

// The drawings' bounds become the scene's only when the top-down view can show them.
void GLViewVuTovk::takeDxfBounds()
{
    if (!isShowableBox(dxfDrawing.sceneBoundsMin, dxfDrawing.sceneBoundsMax))
    {
        fmt::print("ERROR: readDxfFile: the drawings' bounds {} to {} are not finite or too large to show (beyond "
                   "{:g}); the scene bounds stay {} to {}\n",
                   dxfDrawing.sceneBoundsMin.toStringWithPrecision(3), dxfDrawing.sceneBoundsMax.toStringWithPrecision(3),
                   std::numeric_limits<float>::max() / 4, sceneBoundsMin.toStringWithPrecision(3),
                   sceneBoundsMax.toStringWithPrecision(3));
        dxfDrawing.sceneBoundsMin = sceneBoundsMin;
        dxfDrawing.sceneBoundsMax = sceneBoundsMax;
        return;
    }
    sceneBoundsMin = dxfDrawing.sceneBoundsMin;
    sceneBoundsMax = dxfDrawing.sceneBoundsMax;
}

// Cuts and samples must be positive because they divide the spans: x from 0 to 100 with 4 cuts
// gives a step of 25. The step stored by setExtractionParameters is not used here.
DxfExportResult GLViewVuTovk::exportResults()
{
    if (extractCuts <= 0 || extractSamples <= 0)
    {
        DxfExportResult refused;
        refused.line = fmt::format("ERROR: Extract Data needs cuts and samples above 0, not {} and {}; nothing is "
                                   "written",
                                   extractCuts, extractSamples);
        fmt::print("{}\n", refused.line);
        return refused;
    }
    DxfExtraction extraction;
    extraction.extractX = {extractX.x, extractX.y, (extractX.y - extractX.x) / static_cast<float>(extractCuts)};
    extraction.extractY = {extractY.x, extractY.y, (extractY.y - extractY.x) / static_cast<float>(extractSamples)};
    extraction.referenceOrigin = referenceOrigin;
    return DxfSampleGrid::exportResults(dxfDrawing, extraction, ".", quitRequestCheck());
}

// Camera navigation ------------------------------------------------------------------------------

namespace
{

// The vertical of the flights: cameras turn about it and keep it as their up direction.
const Vector flightUp(0, 0, 1);

// The model's box: a code-made model always has one, a model of a file once its data has arrived;
// asking earlier would stop the program.
const BoundingBox* loadedBox(const WO& wo)
{
    const Model* model = wo.getModel();
    // Any model that is not an MGL counts as made from a file and needs its shared data.
    if (model == nullptr || (dynamic_cast<const MGL*>(model) == nullptr && model->getModelDataShared() == nullptr))
        return nullptr;
    return &model->getBoundingBox();
}

bool contains(const std::vector<WO*>& list, const WO* wo) { return std::find(list.begin(), list.end(), wo) != list.end(); }

} // namespace

// Lists what a camera flight can be sent to, as display name and object; viewableWONamed matches
// against these names. Entries from lists are named by their index in the whole list with hidden
// objects counted, so a name such as Scatterer 2 keeps pointing at the same slot.
void GLViewVuTovk::getCurrentlyViewableWOs(std::vector<ViewableWO>& out) const
{
    const auto shown = [](const WO* wo) { return wo != nullptr && wo->isVisible; };
    const auto appendShownEntries = [&](const std::vector<WO*>& list, const std::string& prefix) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (shown(list[i]))
                out.emplace_back(prefix + std::to_string(i), list[i]);
    };
    if (editorFocus)
    {
        if (shown(editableScatterer))
            out.emplace_back("Editable Scatterer", editableScatterer);
        appendShownEntries(editableWirePolylines, "Editable Wire Scatterer ");
    }
    // The threshold axes are listed even when hidden.
    if (thresholdAxes != nullptr)
        out.emplace_back(thresholdAxes->getLabel(), thresholdAxes);
    else
        fmt::print("Error: getCurrentlyViewableWOs: no threshold axes in this scene; the listing leaves them out\n");
    if (shown(runway))
    {
        out.emplace_back(runway->getLabel(), runway);
        if (runway->endLabel1 != nullptr)
            out.emplace_back("Runway Start End", runway->endLabel1);
        if (runway->endLabel2 != nullptr)
            out.emplace_back("Runway Stop End", runway->endLabel2);
    }
    const auto appendShown = [&](const char* name, WO* wo) {
        if (shown(wo))
            out.emplace_back(name, wo);
    };
    // Only the current model type's antennas are listed; both DME types share one antenna.
    switch (modelType)
    {
    case 0:
        appendShown("Localizer Course Array", locCourseArray);
        appendShown("Localizer Clearance Array", locClearanceArray);
        break;
    case 1: appendShown("Glideslope Antenna Array", gsArray); break;
    case 2: appendShown("VOR Antenna Array", vorAntenna); break;
    case 3:
    case 4: appendShown("DME Antenna Array", dmeAntenna); break;
    default: break;
    }
    appendShownEntries(scatterers, "Scatterer ");
    appendShownEntries(wireScatterers, "Scatterer Wire ");
}

WO* GLViewVuTovk::viewableWONamed(const std::string& name) const
{
    std::vector<ViewableWO> viewable;
    getCurrentlyViewableWOs(viewable);
    for (const auto& [displayName, wo] : viewable)
        if (displayName == name)
            return wo;
    std::cout << "Could not find a Currently Viewable WO that is paired w/ the string '" << name
              << "' returned from\nKelm::GLViewVuTovk::navigateCameraToDstWOViaSlERP(...)...\n"
              << std::flush;
    return nullptr;
}

namespace
{

// Prints the destination's label when its box is not ready yet, so the caller only has to return.
const BoundingBox* boxForFlight(const WO& destination)
{
    const BoundingBox* box = loadedBox(destination);
    if (box == nullptr)
        fmt::print("Error: the model of '{}' has no box yet (still loading); no flight starts\n",
                   destination.getLabel());
    return box;
}

} // namespace

// Scatterers are built from corners in world coordinates at the origin, so their box says where they are.
std::optional<Vector> GLViewVuTovk::flightTarget(WO& destination) const
{
    if (!contains(scatterers, &destination) && !contains(wireScatterers, &destination))
        return destination.getPosition();
    const BoundingBox* box = boxForFlight(destination);
    if (box == nullptr)
        return std::nullopt;
    return (box->getMin() + box->getMax()) / 2.0f;
}

bool GLViewVuTovk::flightsPossible(const char* operation) const
{
    // Only the full scene builds the motion operator, so in other scenes every flight stops here.
    if (motionOperator != nullptr && cam != nullptr)
        return true;
    fmt::print("Error: {}: camera flights need the full airport scene's motion operator; no flight starts\n",
               operation);
    return false;
}

// The camera held at this moment becomes the moved object, and the motion restarts from parameter
// 0.
void GLViewVuTovk::startCameraFlight(KelmMotionData* motion, std::uint32_t durationMs)
{
    motionOperator->setMotionData(motion);
    motionOperator->setDurationMs(durationMs);
    motionOperator->setMovedWO(cam);
    motionOperator->setMotionParameter(0);
    motionOperator->startMotion();
}

void GLViewVuTovk::navigateCameraToDstWOViaSlERP(Camera* camera, WO* destination)
{
    if (destination == nullptr || camera == nullptr || !flightsPossible("navigateCameraToDstWOViaSlERP"))
        return;
    const std::optional<Vector> target = flightTarget(*destination);
    // Every destination needs its box to size the final offset, not only scatterers, whose target
    // already depended on it.
    const BoundingBox* box = target ? boxForFlight(*destination) : nullptr;
    if (box == nullptr)
        return;
    // The flight ends behind and above the target, with r as half the box diagonal: lengths 6, 8
    // and 0 give r = 5 and an offset of (-12.5, 0, 6.25) in the target's frame, turned to global.
    const float r = box->getLengths().magnitude() / 2;
    const Vector behindAndAbove = destination->getModel()->rotateToGlobal(Vector(-2.5f * r, 0, 1.25f * r));
    startCameraFlight(new KelmMotionDataCameraParabolicMotion3PhaseSLERPnCIRCLE(
                          camera->getPosition(), Quat(camera->getDisplayMatrixCopy()), flightUp, *target,
                          *target + behindAndAbove),
                      5000);
}

// Only the orientation changes, over 1000 ms, toward a look at the target with flightUp as the up
// direction.
void GLViewVuTovk::rotateCameraToLookAtWOViaSlERP(Camera* camera, WO* destination)
{
    if (destination == nullptr || camera == nullptr || !flightsPossible("rotateCameraToLookAtWOViaSlERP"))
        return;
    const std::optional<Vector> target = flightTarget(*destination);
    if (!target)
        return;
    const Vector from = camera->getPosition();
    const Vector look = (*target - from).getNormalized();
    startCameraFlight(new KelmMotionDataCameraParabolicMotion1PhaseChangeOrientationViaSLERP(
                          Quat(camera->getDisplayMatrixCopy()), Quat(makeDCMFromLookAndNormal(look, flightUp)), from),
                      1000);
}

std::optional<GLViewVuTovk::SubFace> GLViewVuTovk::editableSubFace(unsigned quadIndex, const char* operation) const
{
    // Returns nothing, without a message, when the editor lacks focus or there is no editable
    // scatterer.
    if (!editorFocus || editableScatterer == nullptr)
        return std::nullopt;
    auto* quads = dynamic_cast<MGLRawQuads*>(editableScatterer->getModel());
    if (quads == nullptr)
    {
        fmt::print("Error: {}: the editable scatterer has no quads\n", operation);
        return std::nullopt;
    }
    // Four corners of three floats each per quad.
    const std::size_t quadCount = quads->getOutlineVertices().size() / 12;
    // 48 outline floats make 4 quads, with indices 0 to 3.
    if (quadIndex >= quadCount)
    {
        fmt::print("Error: {}: sub-face {} is not one of the editable scatterer's {} quads; no flight starts\n",
                   operation, quadIndex, quadCount);
        return std::nullopt;
    }
    SubFace face;
    float edges[2] = {0, 0};
    quads->getQuadGeometry(quadIndex, &face.centre, &face.normal, edges);
    face.longerEdge = std::max(edges[0], edges[1]);
    return face;
}

void GLViewVuTovk::moveCameraToEditableWOSubFace(unsigned quadIndex)
{
    const std::optional<SubFace> face = editableSubFace(quadIndex, "moveCameraToEditableWOSubFace");
    if (!face || !flightsPossible("moveCameraToEditableWOSubFace"))
        return;
    // The flight ends 1.5 longer edges out along the face normal, so a 4-unit edge puts it 6 units
    // from the centre.
    const Vector destination = face->centre + face->normal * (1.5f * face->longerEdge);
    startCameraFlight(new KelmMotionDataCameraParabolicMotion3PhaseSLERPnCIRCLE(
                          cam->getPosition(), Quat(cam->getDisplayMatrixCopy()), flightUp, face->centre, destination),
                      5000);
}

void GLViewVuTovk::rotateCameraToEditableWOSubFace(unsigned quadIndex)
{
    const std::optional<SubFace> face = editableSubFace(quadIndex, "rotateCameraToEditableWOSubFace");
    if (!face || !flightsPossible("rotateCameraToEditableWOSubFace"))
        return;
    // The look direction is computed from the camera's position now and does not follow later
    // movement.
    const Vector look = (face->centre - cam->getPosition()).getNormalized();
    startCameraFlight(new KelmMotionDataCameraParabolicMotion1PhaseChangeOrientationViaSLERP(
                          Quat(cam->getDisplayMatrixCopy()), Quat(makeDCMFromLookAndNormal(look, flightUp)),
                          cam->getPosition()),
                      1000);
}

// The old camera is kept rather than deleted, since a flight may still be moving it;
// deleteIdleRetiredCameras frees it once no flight is.
void GLViewVuTovk::replaceCamera(Camera* newCamera)
{
    if (cam != nullptr)
        retiredCameras.push_back(cam);
    cam = newCamera;
}

void GLViewVuTovk::deleteIdleRetiredCameras()
{
    const auto stillFlown = [this](const Camera* camera) {
        return motionOperator != nullptr && motionOperator->isMotionActive() && motionOperator->getMovedWO() == camera;
    };
    std::erase_if(retiredCameras, [&](Camera* camera) {
        if (stillFlown(camera))
            return false;
        // A camera the operator still names but no longer moves is unhooked from it before
        // deletion, so the operator is not left holding a freed camera.
        if (motionOperator != nullptr && motionOperator->getMovedWO() == camera)
            motionOperator->setMovedWO(nullptr);
        delete camera;
        return true;
    });
}

// In glide-slope mode the frame is the scene bounds' size around the origin. Otherwise it encloses
// the runway, the ribbons, the localizer arrays and the scatterers whose boxes are ready.
GLViewVuTovk::OrthoFrame GLViewVuTovk::fitOrthographicFrame(float aspect) const
{
    if (modelType == 5)
        return {static_cast<double>(sceneBoundsMax.x) - sceneBoundsMin.x,
                static_cast<double>(sceneBoundsMax.y) - sceneBoundsMin.y, Vector(0, 0, 0)};

    std::vector<std::pair<WO*, const char*>> sized{{runway, "runway"}};
    for (WO* ribbon : flightPathRibbons)
        sized.emplace_back(ribbon, "flight-path ribbon");
    sized.emplace_back(locClearanceArray, "localizer clearance array");
    sized.emplace_back(locCourseArray, "localizer course array");
    for (WO* scatterer : scatterers)
        sized.emplace_back(scatterer, "scatterer");
    for (WO* wire : wireScatterers)
        sized.emplace_back(wire, "wire scatterer");

    constexpr float largest = std::numeric_limits<float>::max();
    float maxX = -largest, minX = largest, maxY = -largest, minY = largest;
    bool anySized = false;
    for (const auto& [wo, name] : sized)
    {
        if (wo == nullptr)
        {
            fmt::print("Error: setOrthographicProjection: no {} in this scene; the view is sized without it\n", name);
            continue;
        }
        const BoundingBox* box = loadedBox(*wo);
        if (box == nullptr)
        {
            fmt::print("WARNING: setOrthographicProjection: the model of '{}' has no box yet (still loading); the "
                       "view is sized without it\n",
                       wo->getLabel());
            continue;
        }
        const Vector half = box->getLengths() / 2.0f;
        // Each object widens the bounds by half its box lengths, around both its box centre and
        // its position.
        for (const Vector& at : {(box->getMin() + box->getMax()) / 2.0f, wo->getPosition()})
        {
            maxX = std::max(maxX, at.x + half.x);
            minX = std::min(minX, at.x - half.x);
            maxY = std::max(maxY, at.y + half.y);
            minY = std::min(minY, at.y - half.y);
        }
        std::cout << maxX << ' ' << minX << ' ' << maxY << ' ' << minY << std::endl;
        anySized = true;
    }
    if (!anySized)
    {
        fmt::print("Error: setOrthographicProjection: nothing to size the view by; it shows 100 by 100 about the "
                   "origin\n");
        return {100, 100, Vector(0, 0, 0)};
    }
    // For the aspect fit below, 200 by 100 with aspect 1.5 keeps the width and grows the height to
    // 133.3, while aspect 3 grows the width to 300.
    OrthoFrame frame{static_cast<double>(maxX) - minX, static_cast<double>(maxY) - minY,
                     Vector((minX + maxX) / 2, (minY + maxY) / 2, 0)};
    // The rectangle keeps the window's shape and covers the bounds.
    if (aspect > frame.width / frame.height)
        frame.width = frame.height * aspect;
    else
        frame.height = frame.width / aspect;
    return frame;
}

// The perspective pose is saved for the switch back. The new camera starts at the last
// orthographic pose and is then moved 100 above the frame centre, with a 10 % margin on the frame.
void GLViewVuTovk::setOrthographicProjection()
{
    if (cam != nullptr)
    {
        perspectiveCameraPosition = cam->getPosition();
        perspectiveCameraOrientation = cam->getDisplayMatrixCopy();
    }
    useNewTopDownCamera(orthoCameraPosition);
    orthographicActive = true;
    orthoWindowShown = true;
    if (orthoWindow != nullptr)
        orthoWindow->isVisible = true;

    // cam is set by useNewTopDownCamera just above, so it is not null here.
    const OrthoFrame frame = fitOrthographicFrame(cam->getCameraAspectRatioWidthToHeight());
    showTopDownRectangle(Vector(frame.centre.x, frame.centre.y, 100), static_cast<float>(frame.width * 1.1),
                         static_cast<float>(frame.height * 1.1));
    if (skyBox != nullptr)
        skyBox->hideRecursively();
}

// The drawing's extents from above, as the orthographic switch last computed them; unlike the
// switch it keeps the perspective pose and the windows as they are.
void GLViewVuTovk::showSceneBoundsFromAbove()
{
    useNewTopDownCamera(Vector(0, 0, 100));
    showTopDownRectangle(Vector(0, 0, 100), sceneBoundsMax.x - sceneBoundsMin.x, sceneBoundsMax.y - sceneBoundsMin.y);
}

// Each call makes a new camera and retires the old one; the new camera takes the saved
// orthographic orientation.
void GLViewVuTovk::useNewTopDownCamera(const Vector& position)
{
    replaceCamera(new CameraOrthoTopDown(this, &mouseHandler));
    cam->setPosition(position);
    cam->getModel()->setDisplayMatrix(orthoCameraOrientation);
    cam->setCameraProjectionType(Camera::pmptORTHOGRAPHIC);
    cam->updateCameraMatrices();
    cam->setCameraProjectionType(Camera::pmptORTHOGRAPHIC);
}

void GLViewVuTovk::showTopDownRectangle(const Vector& position, float width, float height)
{
    // Position and width and height are applied before the camera matrices are recomputed.
    cam->setPosition(position);
    cam->setCameraOrthographicWidthHeight(width, height);
    cam->updateCameraMatrices();
    cam->setCameraProjectionType(Camera::pmptORTHOGRAPHIC);
}

// The orthographic pose is saved for the next switch, and the perspective pose saved by the last
// orthographic switch is restored; the sky box, hidden for the top-down view, is shown again.
void GLViewVuTovk::setPerspectiveProjection()
{
    if (cam != nullptr)
    {
        orthoCameraPosition = cam->getPosition();
        orthoCameraOrientation = cam->getDisplayMatrixCopy();
    }
    replaceCamera(new CameraStandardEZNav(this, &mouseHandler));
    cam->setPosition(perspectiveCameraPosition);
    cam->getModel()->setDisplayMatrix(perspectiveCameraOrientation);
    orthographicActive = false;
    if (orthoWindow != nullptr)
        orthoWindow->isVisible = false;
    if (skyBox != nullptr)
        skyBox->showRecursively();
}

// An empty path is not refused. A path that names a folder, or ends without a file name such as
// out/, is refused, as is one whose folder does not exist; a bare name like shot.png is checked
// against the current folder.
std::optional<std::string> GLViewVuTovk::screenshotRefusal(const std::string& path)
{
    if (path.empty())
        return std::nullopt;
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path file(path);
    if (!file.has_filename() || fs::is_directory(file, error))
        return std::string("it names a folder");
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, error))
        return fmt::format("'{}' is not an existing folder", folder.string());
    return std::nullopt;
}

bool GLViewVuTovk::captureScreenshot(const std::string& path)
{
    if (const std::optional<std::string> refusal = screenshotRefusal(path))
    {
        fmt::print("Error: the screenshot '{}' is not written: {}\n", path, *refusal);
        return false;
    }
    if (renderer == nullptr)
    {
        fmt::print("Error: no renderer to take the screenshot '{}'\n", path);
        return false;
    }
    // Returning true means the renderer was asked for the screenshot, not that the file has been
    // written.
    renderer->requestScreenshot(true, path);
    return true;
}

} // namespace Kelm
