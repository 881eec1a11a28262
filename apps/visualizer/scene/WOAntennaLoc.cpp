/*
 * Builds and maintains a localizer array as a tree of child objects under one model. New runs
 * onCreate, which sets the model, prints the float count and hands the list to buildArray.
 * buildArray lays the children out with the array at the origin, then moves the array back to
 * where it was. setColor, setLineColor and setMainHeight find children by their place in the child
 * list, so they rely on the order buildArray appends them: masts, symbols, the two hidden markers,
 * the plate when there are elements, and the line last. setMainHeight reads the mast offsets back,
 * deletes every child and builds again.
 */
#include "scene/WOAntennaLoc.h"

#include "core/ManagerEnvironmentConfiguration.h"
#include "core/ManagerGLView.h"
#include "gl/ManagerOpenGLState.h"
#include "model/BoundingBox.h"
#include "model/Model.h"
#include "model/ModelDataShared.h"
#include "model/ModelMesh.h"
#include "model/ModelMeshSkin.h"
#include "scene/AntennaGeometry.h"
#include "scene/GLSLShaderDiscardColorRange.h"
#include "scene/MGLAntennaLoc.h"
#include "scene/WOCylinder.h"
#include "scene/WOLightWave.h"
#include "scene/WOQuad.h"
#include "scene/WORawQuads.h"
#include "view/GLViewVuTovk.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <limits>

namespace Kelm
{

namespace
{
// Element triples that the list holds completely.
std::size_t completeTriples(const std::vector<float>& positions) { return positions.size() / 3 * 3; }
} // namespace

WOAntennaLoc* WOAntennaLoc::New(const std::vector<float>& positions, float height)
{
    auto* array = new WOAntennaLoc();
    array->onCreate(positions, height);
    return array;
}

void WOAntennaLoc::onCreate(const std::vector<float>& positions, float height)
{
    setModel(MGLAntennaLoc::New(this));
    // Prints the list's size as a float, not the element count: nine floats print "Elements: 9".
    fmt::print("Elements: {}\n", static_cast<float>(positions.size()));
    buildArray(positions, height);
}

void WOAntennaLoc::addChild(WO* child, bool lock)
{
    // Every child goes to the back of the list, so the order of calls in buildArray fixes the
    // indices the setters use; only the line is added without locking.
    child->setParentWO(this);
    if (lock)
        child->lockWRTparent(nullptr);
    getChildren().push_back(child);
}

void WOAntennaLoc::buildArray(const std::vector<float>& p, float h)
{
    // The children are built with the array at the origin so element coordinates act as offsets;
    // the last line of this method moves the array back, and the locked children follow it.
    const Vector origin = getPosition();
    setPosition(Vector(0, 0, 0));
    // A five-float list gives n = 3 and one element; its two trailing floats are never read.
    const std::size_t n = completeTriples(p);
    elementCount = static_cast<int>(n / 3);

    for (std::size_t k = 0; k < n; k += 3)
    {
        WO* mast = WOCylinder::New(0.2f, 0.2f, h, 5, 2, false, false);
        mast->renderOrderClass = 1;
        mast->setPosition(Vector(p[k], p[k + 1], p[k + 2]));
        addChild(mast, true);
    }
    // One picture path serves every symbol.
    const std::string symbolPicture = ManagerEnvironmentConfiguration::getLocalMultimediaPath() + "images/lpdelement.jpg";
    for (std::size_t k = 0; k < n; k += 3)
    {
        WO* symbol = WOQuad::New(QuadOrientation::XY, symbolPicture, 2.0f, 1.0f);
        // Masts are centred on their element, so half the height plus 0.1 puts the symbol just
        // over the mast's top: h = 3 gives z = 1.6.
        symbol->setPosition(Vector(p[k], p[k + 1], p[k + 2] + h * 0.5f + 0.1f));
        addChild(symbol, true);
        giveSymbolItsShader(*symbol);
    }

    // Both bounds start at the float extremes so the first element sets them; with no elements
    // they stay there, which is why the plate is skipped below.
    float yMin = std::numeric_limits<float>::max();
    float yMax = -std::numeric_limits<float>::max();
    for (std::size_t k = 1; k < n; k += 3)
    {
        yMin = std::min(yMin, p[k]);
        yMax = std::max(yMax, p[k]);
        // Only the elements' y widens the model's box, at x = z = 0: elements at y 0, 3 and -5
        // give a box from -5 to 3.
        getModel()->getBoundingBox().expandToInclude(Vector(0, p[k], 0));
    }

    // The two hidden markers give the line its ends: the far one 10 m along +x, both at half the
    // element height.
    farMarker = WO::New();
    farMarker->setPosition(Vector(10.0f, 0, h * 0.5f));
    addChild(farMarker, true);
    farMarker->isVisible = false;
    centreMarker = WO::New();
    centreMarker->setPosition(Vector(0, 0, h * 0.5f));
    addChild(centreMarker, true);
    centreMarker->isVisible = false;

    // Without elements the plate would span the float limits: there is none.
    if (elementCount > 0)
    {
        // Four corners in the array's x = 0 plane, along the bottom from yMax to yMin and back
        // along the top at h; the shift by -h/2 centres the plate on the masts, so h = 3 spans
        // -1.5 to 1.5.
        const std::array<float, 12> corners{0, yMax, 0, 0, yMin, 0, 0, yMin, h, 0, yMax, h};
        WO* plate = WORawQuads::New(corners.data(), 1);
        plate->renderOrderClass = 1;
        ModelMeshSkin& plateSkin = plate->getModel()->getModelDataShared()->getMeshes().at(0)->getSkin();
        plateSkin.setShowNormals(true);
        plateSkin.setNormalLength(10.0f);
        plateSkin.setNormalLengthChanged(true);
        plate->setPosition(Vector(0, 0, -h * 0.5f));
        plate->setLabel("Cross");
        addChild(plate, true);
    }

    auto* view = ManagerGLView::getGLViewT<GLViewVuTovk>();
    // The line runs from the centre marker to the far marker, so it leaves the array's middle
    // along +x.
    WO* line = WOLightWave::New(centreMarker, farMarker, view->cameraSlot(), 1.0f, 3.0f, 1.0f, -1.25f, 1.0f);
    // Red at half alpha; a rebuild in setMainHeight makes the line again in this colour.
    line->getModel()->getSkin(0).setAmbient(kelmColor4f(1.0f, 0.0f, 0.0f, 0.5f));
    line->renderOrderClass = 3;
    addChild(line, false);

    setPosition(origin);
}

// Fixed-function contexts have no programs: the symbol keeps its picture's background there.
void WOAntennaLoc::giveSymbolItsShader(WO& symbol)
{
    GLSLShaderDiscardColorRange* shader =
        ManagerOpenGLState::isGL32OrGreater() ? GLSLShaderDiscardColorRange::New() : nullptr;
    // Without GL 3.2 the symbol keeps its plain skin, and the message prints once for each symbol.
    if (shader == nullptr)
    {
        fmt::print("Your graphics card does not support shaders, graphical performance may be degraded.\n");
        return;
    }
    symbol.getModel()->getSkin(0).setShader(shader);
}

void WOAntennaLoc::render(const Camera& cam) { WO::render(cam); }

void WOAntennaLoc::onUpdateWO()
{
    WO::onUpdateWO();
    // The checks cover an array whose markers are unset; each update hides them again, even if
    // something showed them.
    if (farMarker != nullptr)
        farMarker->isVisible = false;
    if (centreMarker != nullptr)
        centreMarker->isVisible = false;
}

void WOAntennaLoc::setColor(const kelmColor4ub& c)
{
    const kelmColor4f colour = AntennaGeometry::colorOver256(c);
    const auto paint = [&colour](ModelMeshSkin& skin) {
        skin.setAmbient(colour);
        skin.setDiffuse(colour);
    };
    auto& children = getChildren();
    // The first elementCount children are the masts; the symbols are not painted.
    for (int i = 0; i < elementCount; ++i)
        paint(children.at(static_cast<std::size_t>(i))->getModel()->getSkin(0));
    // The plate is second from the back only when elements exist; with none, that slot holds a
    // marker, so the count guards it.
    if (elementCount > 0)
        paint(children.at(children.size() - 2)->getModel()->getModelDataShared()->getMeshes().at(0)->getSkin());
}

void WOAntennaLoc::setLineColor(const kelmColor4ub& c)
{
    // The line is always the last child after a build.
    getChildren().at(getChildren().size() - 1)->getModel()->getSkin(0).setAmbient(AntennaGeometry::colorOver256(c));
}

void WOAntennaLoc::setMainHeight(float height)
{
    std::vector<float> positions;
    auto& children = getChildren();
    // Masts sit exactly at their elements, so their offsets recover the list: a mast at (50, -5,
    // 0) under an array at (50, 0, 0) gives (0, -5, 0).
    for (int i = 0; i < elementCount; ++i)
    {
        const Vector offset = children.at(static_cast<std::size_t>(i))->getPosition() - getPosition();
        positions.insert(positions.end(), {offset.x, offset.y, offset.z});
    }
    // The loop runs over a copy because each pass erases from the live list.
    std::vector<WO*> old(children.begin(), children.end());
    for (WO* child : old)
    {
        children.erase(child);
        delete child;
    }
    farMarker = nullptr;
    centreMarker = nullptr;
    // The rebuild makes every child anew, so colours from earlier setColor and setLineColor calls
    // are lost.
    buildArray(positions, height);
}

} // namespace Kelm
