/*
 * Carries groups of marker positions across the wire and, on arrival, rebuilds the scene's
 * iteration markers from them. toStream writes the highlighted index, the group count, and then
 * for each group a float count, the positions and three counted value lists. fromStream reads them
 * back in the same order and checks a running tally against the catalog limits as it goes.
 * onMessageArrived first empties the view's four marker lists. It then puts a box at each
 * position, plus one arrow, disc or line marker for each value of the position's group, into the
 * world container and into those lists.
 */
#include "messages/NetMsgIterationPositions.h"

#include "core/ManagerEnvironmentConfiguration.h"
#include "core/ManagerGLView.h"
#include "gl/kelmColor4f.h"
#include "gl/kelmColor4ub.h"
#include "messages/CatalogLimits.h"
#include "messages/CatalogText.h"
#include "messages/PlateScatterer.h"
#include "model/MGLPrimitiveShape.h"
#include "model/Model.h"
#include "model/ModelMeshSkin.h"
#include "scene/MGLDisc.h"
#include "scene/WO.h"
#include "scene/WOPrimitiveShape.h"
#include "scene/WOQuad.h"
#include "scene/WorldContainer.h"
#include "view/GLViewVuTovk.h"

#include <cmath>
#include <string>
#include <vector>

namespace Kelm
{
namespace
{

// Position float count and the three value-list counts.
constexpr std::size_t SmallestGroupBytes = 4 * sizeof(std::uint32_t);

// What the groups read so far ask for: a box and its arrows, discs and line markers at every position.
struct MarkerTally
{
    // Sum over groups of positions × (1 + value count). For example, 2 positions with 3 angles, 1
    // disc height and no line heights add 2 × 5 = 10.
    std::uint64_t markers = 0;
    // Each group's position count plus its value count, counted once per group rather than per
    // position; the example above adds 2 + 4 = 6.
    std::uint64_t values = 0;
};

// A position float count that is not a multiple of 3 would leave the stream out of step.
bool readGroup(NetMessengerStreamBuffer& buf, IterationGroup& group, MarkerTally& tally)
{
    const std::uint32_t floatCount = readCount(buf);
    printAtOnce(std::to_string(floatCount) + "\n");
    // The float count must split into whole xyz triples, and it is checked against the buffer
    // before the resize below sizes the vector from it.
    if (floatCount % 3 != 0 || !buf.canHold(floatCount, sizeof(float)))
        return false;
    // For example, 9 floats give 3 positions.
    group.positions.resize(floatCount / 3);
    for (Vector& p : group.positions)
        readField(buf, p);
    // The three lists are read in the order toStream writes them; any failure stops the read.
    if (!buf.readCountedList(group.arrowAnglesDeg) || !buf.readCountedList(group.discHeights) ||
        !buf.readCountedList(group.lineHeights))
        return false;
    // The 1 is the position's box; the rest are its arrows, discs and line markers.
    const std::uint64_t perPosition =
        1 + group.arrowAnglesDeg.size() + group.discHeights.size() + group.lineHeights.size();
    tally.markers += group.positions.size() * perPosition;
    // perPosition − 1 is the group's value count.
    tally.values += group.positions.size() + perPosition - 1;
    // Both limits apply to the tally across every group read so far, so they bound the whole
    // message, not each group.
    return withinCatalogLimit(NetMsgIterationPositions::ClassName, tally.markers, "markers",
                              CatalogLimits::MaxObjects) &&
           withinCatalogLimit(NetMsgIterationPositions::ClassName, tally.values, "positions and values",
                              CatalogLimits::MaxPoints);
}

} // namespace

// Writes the same layout fromStream reads back; the count sent for each group is floats, not
// positions.
bool NetMsgIterationPositions::toStream(NetMessengerStreamBuffer& buf) const
{
    buf << highlightedGroup << static_cast<std::uint32_t>(groups.size());
    for (const IterationGroup& group : groups)
    {
        buf << static_cast<std::uint32_t>(group.positions.size() * 3);
        for (const Vector& p : group.positions)
            writeField(buf, p);
        writeCountedList(buf, group.arrowAnglesDeg);
        writeCountedList(buf, group.discHeights);
        writeCountedList(buf, group.lineHeights);
    }
    return true;
}

// Returns false at the first failed check, and groups may then hold partly read data.
bool NetMsgIterationPositions::fromStream(NetMessengerStreamBuffer& buf)
{
    // highlightedGroup is not range-checked; an index past the last group means no box is drawn
    // highlighted.
    buf >> highlightedGroup;
    const std::uint32_t groupCount = readCount(buf);
    // Cleared before any check, so a rejected message keeps no groups from an earlier read.
    groups.clear();
    // Every group needs at least the four 32-bit counts, 16 bytes, so groupCount × 16 bytes must
    // fit in the buffer before groups are allocated.
    if (!withinCatalogLimit(ClassName, groupCount, "marker groups", CatalogLimits::MaxObjects) ||
        !buf.canHold(groupCount, SmallestGroupBytes))
        return false;
    groups.resize(groupCount);
    // One tally is shared by every group, so each readGroup call checks the totals so far.
    MarkerTally tally;
    for (IterationGroup& group : groups)
        if (!readGroup(buf, group, tally))
            return false;
    return true;
}

namespace
{

// Edge of each box, distance from the position to its arrow, and the radius of each disc, which is
// also the half-width of each line marker's bar.
constexpr float boxEdge = 5.0f;
constexpr float arrowDistance = 6.0f;
constexpr float markerRadius = 5.0f;
// π / 180.
constexpr float degreesToRadians = 0.017453292f;
const kelmColor4f magenta(1.0f, 0.0f, 1.0f, 1.0f);

// Shapes have skins on the shader path only.
ModelMeshSkin* firstSkin(WO& wo)
{
    std::vector<ModelMeshSkin>& skins = wo.getModel()->getSkins(0);
    return skins.empty() ? nullptr : &wo.getModel()->getSkin(0);
}

void deleteMarkers(GLViewVuTovk& view, std::vector<std::vector<WO*>>& lists)
{
    for (std::vector<WO*>& list : lists)
        deleteSceneObjects(view, list);
    lists.clear();
}

WO* newBox(const Vector& p, bool highlighted)
{
    WO* box = WOPrimitiveShape::New(psBOX, {boxEdge});
    box->setPosition(p);
    const kelmColor4f colour = highlighted ? magenta : kelmColor4f(0.0f, 1.0f, 1.0f, 1.0f);
    // The colour goes both to the shape model and, when a skin exists, to its diffuse, so either
    // render path shows it; highlighted boxes are magenta, the others cyan.
    static_cast<MGLPrimitiveShape*>(box->getModel())->color = colour;
    if (ModelMeshSkin* skin = firstSkin(*box))
    {
        skin->setDiffuse(colour);
        skin->setAmbient(highlighted ? kelmColor4f(0.2f, 0.0f, 0.2f, 1.0f) : kelmColor4f(0.0f, 0.2f, 0.2f, 1.0f));
    }
    return box;
}

// A textured quad 6 from the position toward the angle, turned to point along it.
WO* newArrow(const Vector& p, float angleDeg)
{
    WO* arrow = WOQuad::New(ManagerEnvironmentConfiguration::getLocalMultimediaPath() + "/images/rotationIndicator.png",
                            1.0f, 1.0f);
    // The offset follows the angle: 0° puts the quad 6 along +x, and 90° puts it 6 along +y;
    // turning by angle − 90 leaves a 90° arrow unrotated.
    const float a = angleDeg * degreesToRadians;
    arrow->setPosition(p + Vector(std::cos(a), std::sin(a), 0) * arrowDistance);
    arrow->rotateAboutGlobalZ((angleDeg - 90) * degreesToRadians);
    return arrow;
}

WO* newDisc(const Vector& p, float height)
{
    WO* disc = WO::New();
    disc->setModel(MGLDisc::New(disc, markerRadius, 20));
    // Takes only x and y from the position; the height replaces z, it is not added to it.
    disc->setPosition(Vector(p.x, p.y, height));
    disc->getModel()->getSkin(0).setDiffuse(magenta);
    return disc;
}

// A post from the position up to the height and a bar 10 wide across its top, along x.
WO* newLineMarker(const Vector& p, float height)
{
    WO* line = WO::New();
    // Vertices are relative to the object, which is then placed at p: the post runs from 0 to
    // height, and the bar runs from +5 to −5 along x at that height.
    std::vector<Vector> points{{0, 0, 0}, {0, 0, height}, {markerRadius, 0, height}, {-markerRadius, 0, height}};
    std::vector<kelmColor4ub> colours(4, kelmColor4ub(std::uint8_t{255}, 0, 255, 255));
    line->setModel(MGLPrimitiveShape::New(line, &points, &colours));
    line->setPosition(p);
    if (ModelMeshSkin* skin = firstSkin(*line))
        skin->setDiffuse(magenta);
    return line;
}

// Makes one marker per value at the position, into the world and one list for the position.
template <typename Make>
void addPositionMarkers(GLViewVuTovk& view, std::vector<std::vector<WO*>>& lists, const std::vector<float>& values,
                        Make make)
{
    // Every call adds one inner list, even for an empty value list, so each of these lists ends
    // with one entry per position.
    std::vector<WO*> markers;
    for (const float value : values)
    {
        WO* marker = make(value);
        markers.push_back(marker);
        view.getWorldContainer()->push_back(marker);
    }
    lists.push_back(std::move(markers));
}

} // namespace

// Every old marker is deleted before any new one is made, so each message replaces the markers,
// never adds to them.
void NetMsgIterationPositions::onMessageArrived()
{
    GLViewVuTovk& view = *ManagerGLView::getGLViewT<GLViewVuTovk>();
    // Boxes are held one list per group; arrows, discs and line markers are held one list per
    // position.
    for (auto* lists : {&view.iterationMarkerWOs, &view.iterationArrowWOs, &view.iterationDiscWOs,
                        &view.iterationLineWOs})
        deleteMarkers(view, *lists);
    for (std::size_t g = 0; g < groups.size(); ++g)
    {
        const IterationGroup& group = groups[g];
        std::vector<WO*> boxes;
        for (const Vector& p : group.positions)
        {
            // Only the group whose index equals highlightedGroup gets magenta boxes.
            WO* box = newBox(p, g == highlightedGroup);
            view.getWorldContainer()->push_back(box);
            boxes.push_back(box);
            addPositionMarkers(view, view.iterationArrowWOs, group.arrowAnglesDeg,
                               [&](float angle) { return newArrow(p, angle); });
            addPositionMarkers(view, view.iterationDiscWOs, group.discHeights,
                               [&](float height) { return newDisc(p, height); });
            addPositionMarkers(view, view.iterationLineWOs, group.lineHeights,
                               [&](float height) { return newLineMarker(p, height); });
        }
        // An empty group still adds an empty box list, so iterationMarkerWOs gets one entry per
        // group.
        view.iterationMarkerWOs.push_back(std::move(boxes));
    }
    printTextForm(*this);
}

std::string NetMsgIterationPositions::toString() const
{
    // Shows the highlighted index, the group count and every position, but none of the angle or
    // height lists.
    std::string text = NetMsg::toString() + "   Payload: " + std::to_string(highlightedGroup) + " " +
                       std::to_string(groups.size()) + "...\n";
    for (const IterationGroup& group : groups)
        for (const Vector& p : group.positions)
            text += pointText(p) + "\n";
    return text;
}

} // namespace Kelm
