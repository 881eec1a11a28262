/*
 * Builds a glide-slope antenna array as a tree of children under a null model: a grey mast, orange
 * course panels, blue clearance panels, and two hidden cube markers joined by a beam with red
 * ambient. buildArray runs once from onCreate, and setElementPositions can later replace the
 * panels and mast, scaled by camera distance. Every mast and panel grows the array's bounding box.
 * Angle and rotation setters, and every onUpdateWO, go through updateGlidePath.
 */
#include "scene/WOAntennaGS.h"

#include "core/ManagerEnvironmentConfiguration.h"
#include "core/ManagerGLView.h"
#include "camera/Camera.h"
#include "model/BoundingBox.h"
#include "model/IndexedGeometry.h"
#include "model/IndexedGeometryCylinder.h"
#include "model/MGLNullModel.h"
#include "model/MGLPrimitiveShape.h"
#include "model/Model.h"
#include "model/ModelMeshSkin.h"
#include "scene/AntennaGeometry.h"
#include "scene/WOCylinder.h"
#include "scene/WOLightWave.h"
#include "scene/WOPrimitiveShape.h"
#include "view/GLViewVuTovk.h"

#include <fmt/core.h>

#include <algorithm>
#include <memory>

namespace Kelm
{

namespace
{
const kelmColor4ub mastGrey(std::uint8_t{128}, std::uint8_t{128}, std::uint8_t{128}, std::uint8_t{255});
} // namespace

WOAntennaGS* WOAntennaGS::New(const std::vector<float>& course, const std::vector<float>& clearance, float mastHeight)
{
    auto* array = new WOAntennaGS();
    array->onCreate(course, clearance, mastHeight);
    return array;
}

void WOAntennaGS::onCreate(const std::vector<float>& course, const std::vector<float>& clearance, float mastHeight)
{
    setModel(MGLNullModel::New(this));
    // Counts are of floats, three per element: a course list of 9 floats prints 9 and yields 3
    // panels.
    fmt::print("Course Elements: {}\n", course.size());
    fmt::print("Clearance Elements: {}\n", clearance.size());
    buildArray(course, clearance, mastHeight);
    getModel()->getBoundingBox().markDirty();
}

void WOAntennaGS::addChild(WO* child, bool lock)
{
    child->setParentWO(this);
    if (lock)
        child->lockWRTparent(nullptr);
    getChildren().push_back(child);
}

// Takes the pointer by reference so the caller's member is nulled after it is erased from the
// children and deleted. A null pointer is ignored, so a second call does nothing.
void WOAntennaGS::removeChild(WO*& child)
{
    if (child == nullptr)
        return;
    getChildren().erase(child);
    delete child;
    child = nullptr;
}

WO* WOAntennaGS::newMast(float radius, float height, const Vector& at)
{
    auto* cylinder = WOCylinder::New(radius, radius, height, 5, 1, false, false);
    cylinder->renderOrderClass = 1;
    cylinder->setPosition(at);
    addChild(cylinder, true);
    cylinder->getModel()->getSkin(0).setColor(mastGrey);
    // The mast's own geometry, built again: the model keeps it to itself.
    const std::unique_ptr<IndexedGeometryCylinder> geometry(
        IndexedGeometryCylinder::New(radius, radius, height, 5, 1, false, false));
    addGeometryToBoundingBox(*geometry);
    return cylinder;
}

void WOAntennaGS::buildArray(const std::vector<float>& course, const std::vector<float>& clearance, float h)
{
    // The array sits at the origin while children are placed and locked, and goes back to its
    // position at the end. The mast centred at h/2 has its foot on the array's base.
    const Vector origin = getPosition();
    setPosition(Vector(0, 0, 0));
    mast = newMast(0.5f, h, Vector(0, 0, h * 0.5f));

    const std::string cube = ManagerEnvironmentConfiguration::getSharedMultimediaPath() +
                             "models/cube4x4x4redShinyPlastic_pp.wrl";
    // The far marker starts beamLength along +x at mast mid-height and, unlike the near marker, is
    // not locked. The beam is built between the two.
    glidePathFarEnd = WO::New(cube, Vector(1, 1, 1), MESH_SHADING_TYPE::mstAUTO);
    glidePathFarEnd->setPosition(Vector(beamLength, 0, h * 0.5f));
    addChild(glidePathFarEnd, false);
    glidePathFarEnd->isVisible = false;
    glidePathNearEnd = WO::New(cube, Vector(1, 1, 1), MESH_SHADING_TYPE::mstAUTO);
    glidePathNearEnd->setPosition(Vector(0, 0, h * 0.5f));
    addChild(glidePathNearEnd, true);
    glidePathNearEnd->isVisible = false;

    auto* view = ManagerGLView::getGLViewT<GLViewVuTovk>();
    glidePathBeam = WOLightWave::New(glidePathNearEnd, glidePathFarEnd, view->cameraSlot(), 1.0f, beamLength / 10,
                                     1.0f, -1.25f, 1.0f);
    glidePathBeam->getModel()->getSkin(0).setAmbient(kelmColor4f(1.0f, 0.0f, 0.0f, 0.5f));
    glidePathBeam->renderOrderClass = 3;
    addChild(glidePathBeam, false);

    setElementPositions(course, clearance);
    setPosition(origin);
}

// Grows by one per 400 of camera distance from the view's array: 1000 away gives 2.5, and within
// 400 it stays 1. It is also 1 without distance scaling, an array or a camera.
double WOAntennaGS::elementScale()
{
    const auto* view = ManagerGLView::getGLViewT<GLViewVuTovk>();
    if (!view->scalesAntennaWithDistance() || view->vugsGsArray == nullptr || view->getCamera() == nullptr)
        return 1;
    const Vector d = view->getCamera()->getPosition() - view->vugsGsArray->getPosition();
    return std::max(1.0, static_cast<double>(d.magnitude()) / 400);
}

void WOAntennaGS::setElementPositions(const std::vector<float>& course, const std::vector<float>& clearance)
{
    // removeChild deletes and nulls each old panel, and clear then drops the nulls.
    const auto s = static_cast<float>(elementScale());
    for (auto* elements : {&courseElements, &clearanceElements})
    {
        for (WO*& element : *elements)
            removeChild(element);
        elements->clear();
    }

    // Orientation and position are set aside and reset to identity and origin while panels go in,
    // then restored after the mast is rebuilt.
    const Vector origin = getPosition();
    const Mat4 orientation = getModel()->getDisplayMatrix();
    getModel()->setDisplayMatrix(Mat4());
    setPosition(Vector(0, 0, 0));

    const auto addPanels = [this, s](const std::vector<float>& p, const Vector& lengths, const kelmColor4ub& colour,
                                     std::vector<WO*>& into) {
        // Reads x, y, z triples, and a trailing one or two floats are ignored. Written as k + 2 <
        // size, the test cannot wrap for lists shorter than three.
        for (std::size_t k = 0; k + 2 < p.size(); k += 3)
        {
            WO* panel = WOPrimitiveShape::New(PRIMITIVE_SHAPE_TYPE::psRECTANGULAR_PRISM,
                                              {lengths.x * s, lengths.y * s, lengths.z * s});
            panel->renderOrderClass = 1;
            // Only sizes and height scale with s. At s = 2, the triple (10, 4, 3) lands at (10.5,
            // 4, 6).
            panel->setPosition(Vector(p[k] + 0.5f, p[k + 1], p[k + 2] * s));
            addChild(panel, true);
            auto* shape = static_cast<MGLPrimitiveShape*>(panel->getModel());
            shape->setColor(colour);
            // Shapes have skins only on the shader path.
            if (!shape->getSkins(0).empty())
                shape->getSkin(0).setAmbient(kelmColor4f(1.0f, 0.0f, 0.0f, 1.0f));
            addGeometryToBoundingBox(*shape->getGeometry());
            into.push_back(panel);
        }
    };
    addPanels(course, Vector(0.1f, 3.048f, 1.524f),
              kelmColor4ub(std::uint8_t{255}, std::uint8_t{128}, std::uint8_t{0}, std::uint8_t{255}), courseElements);
    addPanels(clearance, Vector(0.2f, 1.524f, 1.524f),
              kelmColor4ub(std::uint8_t{0}, std::uint8_t{128}, std::uint8_t{255}, std::uint8_t{255}), clearanceElements);

    // The mast is replaced, not resized. At s = 2 it is 1 in radius and 100 high, centred 50 up so
    // its foot stays at z = 0 under the first clearance element.
    removeChild(mast);
    // Without a clearance element the mast stands at the array's origin.
    const Vector foot = clearance.size() >= 3 ? Vector(clearance[0], clearance[1], 0) : Vector(0, 0, 0);
    mast = newMast(0.5f * s, 50 * s, foot + Vector(0, 0, 25 * s));

    getModel()->setDisplayMatrix(orientation);
    setPosition(origin);

    // Moves the beam to the end of the children, after the panels and mast just added.
    getChildren().erase(glidePathBeam);
    getChildren().push_back(glidePathBeam);
}

void WOAntennaGS::setGlidePathAngle(float degrees)
{
    glidePathAngleDeg = degrees;
    updateGlidePath();
}

void WOAntennaGS::setArrayRotationDeg(float degrees)
{
    arrayRotationDeg = degrees;
    updateGlidePath();
}

void WOAntennaGS::addGeometryToBoundingBox(const IndexedGeometry& geometry)
{
    AntennaGeometry::addGeometryToBoundingBox(getModel()->getBoundingBox(), geometry);
}

void WOAntennaGS::updateGlidePath()
{
    getModel()->setDisplayMatrix(AntennaGeometry::glidePathOrientation(arrayRotationDeg, 0));
    glidePathFarEnd->getModel()->setDisplayMatrix(
        AntennaGeometry::glidePathOrientation(arrayRotationDeg, glidePathAngleDeg));
    // The distance is read before the far marker moves, so each update keeps the beam's length and
    // only turns it to the two angles. At first that length is beamLength.
    const float length = (glidePathFarEnd->getPosition() - glidePathNearEnd->getPosition()).magnitude();
    glidePathFarEnd->setPosition(AntennaGeometry::glidePathFarEnd(glidePathNearEnd->getPosition(), length,
                                                                  arrayRotationDeg, glidePathAngleDeg));
}

void WOAntennaGS::onUpdateWO()
{
    WO::onUpdateWO();
    updateGlidePath();
    glidePathFarEnd->isVisible = false;
    glidePathNearEnd->isVisible = false;
}

void WOAntennaGS::render(const Camera& cam)
{
    AntennaGeometry::switchOffFixedFunctionLighting();
    WO::render(cam);
}

} // namespace Kelm
