/*
 * Builds a runway from a road model stretched to the requested length and width, with two striped
 * threshold markings and two number labels as children locked to the runway's pose. The road loads
 * on the calling thread, so its mesh and box exist when New returns. Renumbering deletes both
 * labels and builds new ones from the road mesh's box, with the runway briefly at its origin. That
 * work waits as a task if the model data is missing. Rendering draws the model, joint axes and
 * children, with an optional always-pass depth test.
 */
#include "scene/WORunway.h"

#include "core/ManagerEnvironmentConfiguration.h"
#include "gl/ManagerTex.h"
#include "gui/WOFTGLString.h"
#include "model/BoundingBox.h"
#include "model/ManagerModelMultiplicity.h"
#include "model/Model.h"
#include "model/ModelDataShared.h"
#include "model/ModelMesh.h"
#include "model/ModelMeshSkin.h"
#include "scene/WOGJoint.h"
#include "scene/WOQuad.h"

#include <GL/glew.h>
#include <fmt/core.h>

#include <functional>
#include <optional>

namespace Kelm
{

namespace
{
// Labels stand this high above the runway's origin: a quarter metre on a new runway, two after a
// renumbering.
constexpr float newLabelHeight = 0.25f;
constexpr float renumberedLabelHeight = 2.0f;
// The road model's length; its width is 10.
constexpr float roadModelLength = 26.666666f;
// π/2 and 3π/2 radians: the labels at the two ends face opposite ways.
constexpr float quarterTurn = 1.5707964f;
constexpr float threeQuarterTurns = 4.712389f;

// A model whose file is read and uploaded on the calling thread, so its data is there on return.
class ModelBlocking : public Model
{
public:
    explicit ModelBlocking(WO* parent) : Model(parent) {}
    ~ModelBlocking() override = default;

    // Reads the shared model data for the path, then calls onModelDataArrived at once instead of
    // waiting for it.
    void onCreate(const std::string& path, const Vector& loadScale, MESH_SHADING_TYPE shading)
    {
        ManagerModelMultiplicity::getModelDataSharedFromFile(&modelData, path, loadScale, shading);
        onModelDataArrived();
    }
};

std::string sharedPath() { return ManagerEnvironmentConfiguration::getSharedMultimediaPath(); }
} // namespace

WORunway* WORunway::New(const VectorT<float>& dimensions)
{
    auto* runway = new WORunway();
    runway->onCreate(dimensions);
    return runway;
}

void WORunway::onCreate(const VectorT<float>& dimensions)
{
    // The third dimension is ignored.
    const float length = dimensions.x;
    const float width = dimensions.y;
    loadRoad(length, width);
    addThresholdMarkings(length, width);
    addEndLabels("09", "27", newLabelPositions(length, width));
}

void WORunway::addThresholdMarkings(float length, float width)
{
    const auto [plusX, minusX] = thresholdMarkingCentres(length, width);
    for (const Vector& centre : {plusX, minusX})
    {
        // A square as wide as the runway.
        WO* marking = WOQuad::New(QuadOrientation::XY, sharedPath() + "images/pianokey.png", width, width);
        marking->setPosition(centre);
        marking->setParentWO(this);
        // The stripe texture repeats twice across the square.
        marking->getModel()->getSkin(0).getTextures().at(0).setScaleU(2.0f);
        marking->rotateAboutGlobalZ(quarterTurn);
        // Locked after the move and turn, so the marking keeps that pose relative to the runway.
        marking->lockWRTparentAtCurrentPose();
        getChildren().push_back(marking);
    }
}

void WORunway::loadRoad(float length, float width)
{
    auto* road = new ModelBlocking(this);
    setModel(road);
    // Scaling by length / 26.666666 and width / 10 gives the requested size, and 0.5 halves the
    // road's height: 375 × 10 gives factors 14.0625 and 1.
    road->onCreate(sharedPath() + "models/road26x10.wrl", Vector(length / roadModelLength, width / 10, 0.5f),
                   MESH_SHADING_TYPE::mstFLAT);
    const std::string surfacePath = sharedPath() + "/models/RunwayBase.jpg";
    std::optional<Tex> surface = ManagerTex::loadTexAsync(surfacePath, 0, 0, true, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE);
    if (!surface)
    {
        // The road keeps the texture of its own file.
        fmt::print("WARNING: WORunway: no runway surface texture '{:s}'; the road keeps its own...\n", surfacePath);
        return;
    }
    std::vector<Tex>& textures = road->getModelDataShared()->getMeshes().at(0)->getSkin().getTextures();
    // A mesh without textures gets the surface; otherwise the surface replaces its first texture.
    if (textures.empty())
        textures.push_back(*surface);
    else
        textures.front() = *surface;
    // The surface repeats once per road-model length: 375 / 26.666666 = 14.0625 times.
    textures.front().setScaleV(length / roadModelLength);
}

void WORunway::setRunwayHeading(float headingDeg)
{
    const auto [a, b] = endNumbers(headingDeg);
    // Old labels go first, so the runway never holds more than two numbers.
    if (endLabel1 != nullptr)
        removeEndLabels();
    // The position is captured now and restored after the labels are built, even when the task
    // runs later.
    const Vector p = getPosition();
    const auto renumber = [this, a, b, p] {
        // Positions come from the road mesh's box, so this needs the model data loaded.
        const Vector lengths = getModel()->getModelDataShared()->getMeshes().at(0)->getBoundingBox().getLengths();
        setPosition(Vector(0, 0, 0));
        addEndLabels(a, b, headingLabelPositions(lengths));
        setPosition(p);
    };
    // Without model data the renumbering waits as a task; meanwhile the runway has no labels.
    if (getModel()->getModelDataShared() != nullptr)
        renumber();
    else
        enqueueTask(renumber);
}

void WORunway::removeEndLabels()
{
    // References let the loop set the members themselves to null after deleting.
    for (WOFTGLString*& label : {std::ref(endLabel1), std::ref(endLabel2)})
    {
        if (label == nullptr)
            continue;
        // Taken out of the children before deletion, so no deleted pointer is left among them.
        getChildren().erase(label);
        delete label;
        label = nullptr;
    }
}

// Children are made in the runway's frame, so the runway stands at its origin meanwhile.
void WORunway::addEndLabels(const std::string& plusXEnd, const std::string& minusXEnd,
                            const std::pair<Vector, Vector>& positions)
{
    // Each label is moved and turned, then locked, so it keeps that offset and turn relative to
    // the runway.
    const auto makeLabel = [this](const std::string& text, const Vector& at, float turn, const char* label) {
        WOFTGLString* number = WOFTGLString::New(sharedPath() + "/fonts/cour.ttf", 72.0f);
        number->setText(text);
        number->setPosition(at);
        number->rotateAboutGlobalZ(turn);
        number->setLabel(label);
        number->setParentWO(this);
        number->lockWRTparentAtCurrentPose();
        getChildren().push_back(number);
        return number;
    };
    endLabel1 = makeLabel(plusXEnd, positions.first, quarterTurn, "label1");
    endLabel2 = makeLabel(minusXEnd, positions.second, threeQuarterTurns, "label2");
    // e.g. "Runway 09 / 27" for a new runway.
    setLabel("Runway " + endLabel1->getText() + " / " + endLabel2->getText());
}

void WORunway::render(const Camera& cam)
{
    // GL_ALWAYS lets the runway and its children pass the depth test over what is already drawn;
    // afterwards GL_LEQUAL is set, not whatever function was set before.
    if (depthAlways)
        glDepthFunc(GL_ALWAYS);
    if (isVisible && getModel() != nullptr)
        getModel()->render(cam);
    if (getJoint() != nullptr && getJoint()->axesFlag == 1)
        getJoint()->renderAxes(cam);
    for (WO* child : getChildren())
        child->render(cam);
    if (depthAlways)
        glDepthFunc(GL_LEQUAL);
}

std::pair<std::string, std::string> WORunway::endNumbers(float headingDeg)
{
    // Cut toward zero: 275 gives 27, −90 gives −9.
    const int a = static_cast<int>(headingDeg / 10);
    // The remainder keeps its sign: 27 + 18 = 45 gives 9, −9 + 18 gives 9, −20 + 18 gives −2.
    const int b = (a + 18) % 36;
    return {std::to_string(a), std::to_string(b)};
}

std::pair<Vector, Vector> WORunway::thresholdMarkingCentres(float length, float width)
{
    // The outer edge of each marking meets a runway end: 375 / 2 − 10 / 2 = 182.5, a quarter metre
    // up.
    return {{length * 0.5f - width * 0.5f, 0, 0.25f}, {width * 0.5f - length * 0.5f, 0, 0.25f}};
}

std::pair<Vector, Vector> WORunway::newLabelPositions(float length, float width)
{
    // Two widths in from each end: 187.5 − 20 = 167.5.
    return {{length * 0.5f - 2 * width, 0, newLabelHeight}, {2 * width - length * 0.5f, 0, newLabelHeight}};
}

std::pair<Vector, Vector> WORunway::headingLabelPositions(const Vector& meshLengths)
{
    // Same layout as a new runway, but using the box's x and y lengths and standing 2 m up.
    return {{meshLengths.x * 0.5f - 2 * meshLengths.y, 0, renumberedLabelHeight},
            {2 * meshLengths.y - meshLengths.x * 0.5f, 0, renumberedLabelHeight}};
}

} // namespace Kelm
