#pragma once

#include "core/GLView.h"
#include "gui/DxfReader.h"
#include "gui/DxfSampleGrid.h"
#include "lab/ImplicitFunctionRaw.h"
#include "lab/IsoSurfaceCache.h"
#include "gl/kelmColor4ub.h"
#include "math/Mat4T.h"
#include "math/VectorT.h"

#include <array>
#include <functional>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

union SDL_Event;

namespace Kelm
{

class KelmMotionData;
class Model;
class ModelMeshSkin;
class Tex;
class WO;
class WO_Lifetime_Sentinal;
class WOAntennaDME;
class WOAntennaGS;
class WOAntennaLoc;
class WOAntennaVOR;
class WOAxes;
class WOSkyBox;
class WOImGui;
class WOImGuiOrtho;
class WOImGuiVarlo;
class WOImGuiVuGS;
class WOIsoSurface;
class WORunway;
class WOTrackingRibbon;
class WOOperatorMotionSpecifierTimeConstrained;
class WorldList;
struct ViewGridLayout;

// The visualizer's application view: builds the scene its switches ask for, keeps the objects of
// the airport scene by name and in the lists shown per model type, and offers the setters the
// editor's messages call. Message handlers reach the members directly.
class GLViewVuTovk : public GLView
{
public:
    // Constructs the view (which starts the engine), runs init, then onCreate; the caller owns it.
    static GLViewVuTovk* New(const std::vector<std::string>& args);
    ~GLViewVuTovk() override;

    void loadMap() override;
    void updateWorld() override;
    void onResizeWindow(int width, int height) override;
    void onMouseDown(const SDL_MouseButtonEvent& e) override;
    void onMouseUp(const SDL_MouseButtonEvent& e) override;
    void onMouseMove(const SDL_MouseMotionEvent& e) override;
    void onKeyDown(const SDL_KeyboardEvent& key) override;
    void onKeyUp(const SDL_KeyboardEvent& key) override;

    virtual void onCreate();

    void addLocCourseArray();
    void addLocClearanceArray();
    void removeLocCourseArray();
    void removeLocClearanceArray();
    // The removed runway waits in pendingDeletions until its model has loaded.
    void removeRunway();
    void addRunway();
    // A new runway of the dimensions takes the old one's place in the lists, at the position that
    // `place` makes of its box's lengths; a hidden runway's successor is hidden with its children.
    // The old one, whose box the caller has read, waits in pendingDeletions.
    void replaceRunway(const Vector& dimensions, const std::function<Vector(const Vector& lengths)>& place);
    // "localizer", "glideslope", "vor", "dmep" or "dmen"; any other text keeps the type and shows
    // every model type's objects.
    void setModelType(const std::string& type);
    void showModelTypeObjects();
    void setEditorScattererMode(const std::string& mode);
    // The plane stands at the position turned by angle (radians) about the vertical through the origin.
    void setPlaneOrigin(const Vector& position, float angle);
    // Where setPlaneOrigin puts the plane.
    static Vector planePositionFor(const Vector& position, float angle);
    void setPlaneScale(const Vector& scale);
    // A new VOR antenna for the counterpoise value, where the old one stood; the old one waits for
    // deletion while its models may still load.
    void setVORCounterpoise(double counterpoise);
    // Each ignores a repeated call in the same focus.
    void onEditorGainFocus();
    void onMainGainFocus();
    void toggleFlightPathVisibility();
    void setExtractionParameters(double x, double y, double z, double headingDeg, int minX, int minY, int maxX,
                                 int maxY, int stepX, int stepY, int cuts, int samples);
    // New world and editor grids of 100 cells of 1000 ft (unit 0) or 1000 m (any other unit) each way,
    // centred on the origin, in the lists of the old ones; the editor grid starts hidden.
    void setUnit(unsigned newUnit);
    // Keeps the DXF reference point and heading and shows an arrow there, turned by the heading.
    void setReferenceOrigin(double x, double y, double z, double headingDeg);
    // One magenta line of 1000 m from the origin along +x, turned clockwise by the variation seen
    // from above; it replaces the previous one.
    void setMagneticVariation(double degrees);
    // White lines over the box cut into cuts by samples cells, placed at the reference point and
    // turned by the reference heading; it replaces the previous grid.
    void buildExtractionGrid(double minX, double minY, double maxX, double maxY, int cuts, int samples);

    // "Cursor Position: x y" of the point under the mouse in a top-down orthographic view whose
    // extents are w across and h along the window; feet for unit 0, metres otherwise, cut toward zero.
    static std::string cursorPositionText(int mouseX, int mouseY, float w, float h, int windowWidth, int windowHeight,
                                          const Vector& cameraPosition, unsigned unit);

    // True when no model of the object or of its parts still waits for its file.
    static bool modelsHaveArrived(const WO& wo);

    // False, after "Error: <name> does not exist...", when one of the objects is missing; the
    // editor's handlers then change nothing.
    static bool objectsExist(std::initializer_list<std::pair<const void*, const char*>> objects);
    // Both localizer arrays, each named in its error line.
    bool localizerArraysExist() const;
    // Runs a change that reads a model's box once that model's data has arrived: at once when it is
    // there, otherwise on the first frame that finds it. A change under the same key replaces one
    // still waiting, so the latest wins. The model is asked for anew each time, so a replaced object
    // is followed; when there is none, or no reader took its file, the change is dropped with an
    // "Error: " line naming the object.
    void whenModelDataArrives(const std::string& key, const char* object, std::function<Model*()> model,
                              std::function<void()> change);

    // Lab runs, each step on the main thread and synchronous. A step that fails prints an "ERROR: "
    // line naming the file or state and returns false; the save cycle then stops there, leaving the
    // surface shown as it was.
    // Scenario 0 to 9 of the lab window, or -1: the editor's save, whose grid lies ahead of the
    // localizer course array and whose deck is the template deck of the local data folder. Any
    // other index only becomes the current scenario.
    bool setScenario(int scenario);
    // Points the deck's flight profile at the grid file.
    bool updateDeckFile();
    // Runs the ILS library on the deck and post-processes its results.
    bool runILSCalc();
    // The run's listing into the field grid.
    bool parseFieldStrengths();
    // Shows the surface of the level of one field component, from the cache unless the scenario is
    // -1 (the unsaved scene), built and cached otherwise.
    void generateIsoSurface(float level, int field);
    // The editor's save: scenario -1, deck, run, parse, then the 1e-5 surface of field 1.
    bool runSaveCycle();
    // |CDI| of every point of the trace table into field 0.
    bool parseCDI();
    // The shown surface's welded mesh as "currentIso.txt"; a warning and nothing else without one.
    void writeCurrentIso();
    // The field grid becomes what changed between the last two parses.
    void computeChangeDetection();
    // The surfaces of the levels from start while not past stop, summed in single precision; the
    // last stays shown. An increment that cannot carry the level past stop generates none.
    void generateIsoSurfaceCache(float start, float stop, float increment, int field);
    // Cycles the cached surfaces of the current scenario and field from the highest level down,
    // one each 101 ms; nothing to cycle leaves the animation off.
    void startIsoSurfaceAnimation();
    void stopIsoSurfaceAnimation();
    // Shows the surface held aside and holds the shown one aside.
    void swapAlternateIsoSurface();

    // Camera navigation. Flights are played by motionOperator in the frames that follow; a new
    // flight replaces a running one. Without the full scene's objects they print an "Error: " line.
    using ViewableWO = std::pair<std::string, WO*>;
    // Appends the objects the editor may send the camera to, each with its display name.
    void getCurrentlyViewableWOs(std::vector<ViewableWO>& out) const;
    // The first viewable object of exactly that name; none, after the two not-found lines.
    WO* viewableWONamed(const std::string& name) const;
    // Five seconds: turn towards the object, arc to a point behind and above it along its own look
    // direction at a distance that grows with its size, then circle it once.
    void navigateCameraToDstWOViaSlERP(Camera* camera, WO* destination);
    // One second: turn in place to look at the object.
    void rotateCameraToLookAtWOViaSlERP(Camera* camera, WO* destination);
    // The same two flights towards one quad of the editable scatterer, only while the editor has the
    // focus; a quad index past the scatterer's quads starts nothing.
    void moveCameraToEditableWOSubFace(unsigned quadIndex);
    void rotateCameraToEditableWOSubFace(unsigned quadIndex);
    // A top-down orthographic camera sized to the runway, ribbons, localizer arrays and scatterers
    // (to the drawing's extents in glide-slope mode), printing the bounds after each object.
    void setOrthographicProjection();
    void setPerspectiveProjection();
    // Key a: a top-down camera over the scene bounds, at (0, 0, 100).
    void showSceneBoundsFromAbove();
    // The next frame goes to the named file as a BMP picture, the path relative to the working
    // directory or absolute; an empty path takes the next free numbered name. False, after an
    // "Error: " line, when the path cannot name a file to write (see screenshotRefusal).
    bool captureScreenshot(const std::string& path);
    // Why a screenshot cannot go to the path: it names a folder, or its folder is not one that exists.
    static std::optional<std::string> screenshotRefusal(const std::string& path);
    // The ribbon joins the world list and flightPathRibbons, shown while flight paths are.
    void addFlightPathRibbon(WOTrackingRibbon* ribbon);
    // Removes and deletes every ribbon.
    void clearFlightPathSegments();
    // The fan of 35 reflection rays swept from the localizer clearance array across the width, each
    // traced off the plate scatterers; it replaces the last sweep's segments.
    void sweepFlightPathReflections(float widthDeg);
    // The active sweep again with its width; without one only clears.
    void resweepRays();
    // Removes and deletes every segment whose label holds "SweepRay"; the sweep is no longer active.
    void clearFlightPathReflections();
    // Each re-sweeps when the value changes.
    void setCrsCourseWidth(float widthDeg);
    void setSweepRaysReflectionLimit(int reflections);
    // Shows or hides the first segments that hit nothing.
    void setUnobstructedRaysVisible(bool visible);
    // One segment from start toward end, then its reflection while budget remains.
    void traceSweepRay(const Vector& start, const Vector& end, int remaining);

    // Prints the window events SDL queues; passes every event on.
    static int windowEventFilter(void* userData, SDL_Event* event);

    // Objects of the airport scene; null when the scene does not hold them.
    WO* light = nullptr;
    WOSkyBox* skyBox = nullptr;
    WO* ground = nullptr;
    WO* editorGround = nullptr;
    WO* imagePlane = nullptr;
    bool imagePlaneShown = false;
    WOAxes* thresholdAxes = nullptr;
    WORunway* runway = nullptr;
    WO* worldGrid = nullptr;
    WO* editorGrid = nullptr;
    WOAntennaLoc* locCourseArray = nullptr;
    WOAntennaLoc* locClearanceArray = nullptr;
    WOAntennaGS* gsArray = nullptr;
    WOAntennaVOR* vorAntenna = nullptr;
    WOAntennaDME* dmeAntenna = nullptr;
    bool unobstructedRaysVisible = true;
    bool sweepActive = false;
    float sweepWidthDeg = 0;
    std::vector<WO*> scatterers;
    std::vector<WO*> wireScatterers;
    // Indices of the selected plate scatterers; kept across the sets that replace the objects.
    std::set<int> selectedScatterers;
    std::vector<WO*> vorGroundPlanes;
    // Iteration markers: the boxes of each group; the arrows, discs and line markers of each position.
    std::vector<std::vector<WO*>> iterationMarkerWOs;
    std::vector<std::vector<WO*>> iterationArrowWOs;
    std::vector<std::vector<WO*>> iterationDiscWOs;
    std::vector<std::vector<WO*>> iterationLineWOs;

    bool editorFocus = false;
    Vector mainCameraPosition{0, 0, 10};
    Vector editorCameraPosition{0, 0, 10};
    Mat4 mainCameraOrientation;
    // Looking along (0, 0, -1) with up (1, 0, 0).
    Mat4 editorCameraOrientation = rotatedAbout({0, 1, 0}, 1.5707964f);
    WOAxes* editorAxes = nullptr;
    WO* editableScatterer = nullptr;
    std::vector<WO*> editableWirePolylines;

    // Objects shown per model type and in editor focus; they only refer to objects of the world list.
    WorldList* locLst = nullptr;
    WorldList* gsLst = nullptr;
    WorldList* vorLst = nullptr;
    WorldList* dmePLst = nullptr;
    WorldList* dmeNLst = nullptr;
    WorldList* editorLst = nullptr;

    // Segments of each swept ray: reflections followed plus one.
    int sweepReflectionLimit = 6;
    WOOperatorMotionSpecifierTimeConstrained* motionOperator = nullptr;
    // 0 localizer, 1 glide slope, 2 VOR, 3 DME P, 4 DME N, 5 glide-slope mode.
    int modelType = 0;
    bool flightPathVisible = true;
    std::vector<WO*> flightPathRibbons;
    Mat4 perspectiveCameraOrientation;
    // Looking along (0, 0, -1) with up (0, 1, 0).
    Mat4 orthoCameraOrientation = rotatedAbout({0, 0, 1}, 1.5707964f) * rotatedAbout({0, 1, 0}, 1.5707964f);
    bool orthographicActive = false;
    Vector perspectiveCameraPosition;
    Vector orthoCameraPosition{0, 0, 2000};
    // 0 feet, any other value metres.
    unsigned unit = 0;
    // Lab sample grid in feet: first, last, step along x, y and z, and the point counts.
    std::array<double, 3> sampleGridX{-10500, -7500, 100};
    std::array<double, 3> sampleGridY{-1500, 1500, 100};
    std::array<double, 3> sampleGridZ{1, 3001, 100};
    std::array<double, 3> sampleGridCounts{31, 31, 31};
    float terrainHeightScale = 1;
    std::string deckName = "temp";
    std::string flightPathFileName;
    std::string outputFilePath;
    int currentScenario = 0;
    int currentField = 0;
    // Scene box of the orthographic view; zero until it is first computed.
    Vector sceneBoundsMin;
    Vector sceneBoundsMax;
    // Field values of the last parse, and every grid parsed so far.
    FieldGrid fieldGrid;
    std::vector<FieldGrid> parsedFieldGrids;
    IsoSurfaceCache isoSurfaceCache;
    WOIsoSurface* currentIsoSurface = nullptr;
    WOIsoSurface* alternateIsoSurface = nullptr;
    // Removed objects whose models may still be loading; deleted once loaded.
    std::vector<WO*> pendingDeletions;

    Vector extractX;
    Vector extractY;
    Vector referenceOrigin;
    double referenceHeadingDeg = 0;
    int extractCuts = 0;
    int extractSamples = 0;
    WO* referenceMarker = nullptr;
    WO* extractionGrid = nullptr;
    WO* magVarIndicator = nullptr;

    // The glide-slope array of glide-slope mode.
    WOAntennaGS* vugsGsArray = nullptr;

    // Glide-slope mode, terrain, image plane picture and DXF drawing ------------------------------
    using TerrainRows = std::vector<std::vector<VectorT<double>>>;
    // The plane's first skin takes the texture as its picture; the plane then stands in for the
    // grounds. Ignored, with a warning, before the plane's model has arrived.
    void setPlaneTexture(Tex texture);
    // The glide-slope array and a runway become the whole world list, model type 5; the mode's
    // window is made once, and NetMsgAntGsOffset moves the mode's array along x from then on.
    void VuGSInit();
    // A terrain mesh coloured by height replaces the last one; the runway is laid from the first
    // row to the threshold row and the array set on the ground there. The rows are shifted by the
    // array's y and scaled by terrainHeightScale in place. Rows of unequal length or too few rows
    // leave terrain, runway and array as they were, with an "ERROR: " line.
    void setTerrain3D(TerrainRows& rows);
    // Rebuilds the terrain from the rows last received, with the current height scale.
    void reapplyTerrainHeightScale();
    // Adds the DXF file's drawing to those read before; the lines of them all are made anew,
    // coloured by the heights of all and centred on the origin.
    void readDxfFile(const std::string& path);
    // The drawing's heights over the extraction box, cut into extractCuts by extractSamples cells,
    // as "out_results.csv" and "out_results.3D"; not written, with an "ERROR: " line, when the box
    // has no cell or no visible point, or a file cannot be written.
    DxfExportResult exportResults();

    WO* terrain = nullptr;
    TerrainRows terrainPoints;
    DxfDrawing dxfDrawing;
    // One line per polyline of the drawing, by entity index.
    std::vector<WO*> dxfPolylineWOs;

    // The place of the view's camera pointer: objects given it follow whichever camera the view holds.
    Camera** cameraSlot() { return &cam; }
    // The glide-slope window asks for antenna elements grown with the camera's distance.
    bool scalesAntennaWithDistance() const;

    // The application windows live outside the world list; the GUI root draws them by mode.
    WOImGuiOrtho* orthoWindow = nullptr;
    WOImGuiVuGS* vugsWindow = nullptr;
    WOImGuiVarlo* varloWindow = nullptr;
    WOImGui* guiRoot = nullptr;
    bool varloMode = false;
    bool vugsMode = false;
    bool orthoWindowShown = false;

protected:
    GLViewVuTovk(const std::vector<std::string>& args);

    // Builds the airport scene; only the objects whose kinds the engine has yet.
    virtual void loadMapFull();
    // The editor's axes, which turn with the editor frame.
    virtual void createEditorAxesAndGrid();

private:
    struct WaitingChange
    {
        std::string key;
        const char* object;
        std::function<Model*()> model;
        std::function<void()> change;
    };
    std::vector<WaitingChange> waitingChanges;

    virtual void onUnused();
    // Runs the waiting changes whose models have arrived, in the order they were asked for.
    void applyArrivedChanges();

    // The current skin of the first mesh of a model whose data has arrived.
    static ModelMeshSkin& firstMeshSkin(Model& model);
    // The same, or null while the data is missing or holds no mesh (a file with no faces).
    static ModelMeshSkin* firstMeshSkinOf(Model& model);
    // Puts the threshold of a runway of the full scene at the origin, now or once its model is there.
    static void placeNewRunway(WORunway& newRunway);

    static Mat4 rotatedAbout(const Vector& axis, float angle);
    // False, after "WARNING: <operation>: no <object> in this scene", when one is missing.
    static bool sceneHas(const char* operation, std::initializer_list<std::pair<const void*, const char*>> objects);
    void setVisibleFlags(WO* wo, bool visible);
    // A grid of the unit's cells in grey, its corner placed so that it is centred on the origin.
    static WO* newGrid(const ViewGridLayout& layout, float height, const char* label);
    // A new object whose model is white or coloured line segments between points 0-1, 2-3, ...
    static WO* newLines(std::vector<Vector> points, std::vector<kelmColor4ub> colours);
    // Turns an object about the global z axis by degrees, in single precision as the editor gives them.
    static void turnAboutZ(WO& wo, double degrees);
    // The array is queued for deletion: its models and textures may still be loading.
    void removeLocArray(WOAntennaLoc*& array, const char* operation, const char* name);
    void addLocArray(WOAntennaLoc* array, const char* operation, const char* name);
    bool focusSceneIsPresent(const char* operation) const;
    void showImagePlaneOrGrounds();
    // Keeps the camera's pose in the saved pair and gives it the other.
    void swapCameraPose(Vector& savedPosition, Mat4& savedOrientation, const Vector& position,
                        const Mat4& orientation);
    void setRibbonsVisible(bool visible);
    void hideWorld();
    void deleteLoadedPendingObjects();
    // The drawings' bounds as the scene box, or the box kept with an "ERROR: " line when they are not
    // finite or too large for the top-down view.
    void takeDxfBounds();
    // A camera basis drifted off unit length is reset to the identity, and lifted off the ground.
    void repairCameraBasis();
    void drawApplicationWindows();
    // Cached surfaces outside the world list are the view's to delete; those in it go with it.
    void deleteIsoSurfacesOutsideTheWorld();
    void stepIsoSurfaceAnimation();
    // A replaced surface of the unsaved scene is deleted unless it is shown or held aside.
    void retireReplacedIsoSurface(WOIsoSurface* replaced);

    void onGsOffset(float x);
    // A replaced object waits in pendingDeletions while its models load.
    void retire(WO* wo);
    bool placeRunwayOnTerrain(const TerrainRows& rows);
    void deleteObjectsSetAsideByGlideSlopeMode();

    // The runway glide-slope mode made last, and what the mode took out of the world list.
    WO* modeRunway = nullptr;
    std::vector<std::pair<WO*, std::weak_ptr<WO_Lifetime_Sentinal>>> setAsideByGlideSlopeMode;

    // Where a flight to the object ends its look: the centre of a scatterer's box, else the position;
    // none, after an "Error: " line, while a box it needs is still loading.
    std::optional<Vector> flightTarget(WO& destination) const;
    bool flightsPossible(const char* operation) const;
    // Takes the motion and plays it on the view's camera from its start.
    void startCameraFlight(KelmMotionData* motion, std::uint32_t durationMs);
    // Centre, unit normal and the longer edge of a quad of the editable scatterer, in the world.
    struct SubFace
    {
        Vector centre;
        Vector normal;
        float longerEdge = 0;
    };
    std::optional<SubFace> editableSubFace(unsigned quadIndex, const char* operation) const;
    // The replaced camera waits in retiredCameras while a flight may still move it.
    void replaceCamera(Camera* newCamera);
    void deleteIdleRetiredCameras();
    // Width and height (before the 10 % margin) and centre of the orthographic view.
    struct OrthoFrame
    {
        double width = 0;
        double height = 0;
        Vector centre;
    };
    OrthoFrame fitOrthographicFrame(float aspect) const;
    // A new top-down camera at the position, looking down with the saved orthographic orientation.
    void useNewTopDownCamera(const Vector& position);
    // The camera moved to the position, showing a rectangle of that size about it.
    void showTopDownRectangle(const Vector& position, float width, float height);
    std::vector<Camera*> retiredCameras;
};

} // namespace Kelm
