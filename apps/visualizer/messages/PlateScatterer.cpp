/*
 * Holds the helpers shared by the plate-scatterer messages: wire reading and writing, text forms,
 * per-corner colours from plate marks, and replacement of the view's scatterer objects. Reader and
 * writer share one layout: the scatterer count, then for each scatterer its plate count, its plate
 * floats (each plate optionally followed by a ground height), and counted add, sub and skip lists.
 * replacePlateScatterers deletes the view's old objects, builds one raw-quad object per scatterer
 * coloured through plateCornerColours, and sweeps the rays again.
 */
#include "messages/PlateScatterer.h"

#include "messages/CatalogLimits.h"
#include "messages/CatalogText.h"
#include "messages/CatalogWire.h"
#include "gl/kelmColor4f.h"
#include "model/BoundingBox.h"
#include "model/Model.h"
#include "model/ModelMeshSkin.h"
#include "scene/MGLDisc.h"
#include "scene/WO.h"
#include "scene/WORawQuads.h"
#include "scene/WorldContainer.h"
#include "view/GLViewVuTovk.h"

#include <fmt/core.h>

#include <algorithm>
#include <functional>

namespace Kelm
{
namespace
{

// Plate count and the three plate-list counts.
constexpr std::size_t SmallestScattererBytes = 4 * sizeof(std::uint32_t);

// This is the wire size per plate, used to bound the payload check. The stored corners never
// include the ground height.
std::size_t floatsPerPlateOnWire(PlateGroundHeights heights)
{
    return PlateScatterer::FloatsPerPlate + (heights == PlateGroundHeights::present ? 1 : 0);
}

// Adds the scatterer's plates to platesSoFar, refusing them past the limit.
bool readPlates(NetMessengerStreamBuffer& buf, PlateGroundHeights heights, PlateScatterer& scatterer,
                std::uint64_t& platesSoFar, std::string_view messageName)
{
    const std::uint32_t plates = readCount(buf);
    // platesSoFar is a running total across scatterers, so the limit applies to the whole message,
    // not to each scatterer.
    platesSoFar += plates;
    // The payload is checked for all plate bytes before resize allocates, so a huge count in a
    // short payload is refused without allocating.
    if (!withinCatalogLimit(messageName, platesSoFar, "plates", CatalogLimits::MaxScattererPlates) ||
        !buf.canHold(plates, floatsPerPlateOnWire(heights) * sizeof(float)))
        return false;
    scatterer.corners.resize(std::size_t{plates} * PlateScatterer::FloatsPerPlate);
    for (std::size_t plate = 0; plate < plates; ++plate)
    {
        for (std::size_t i = 0; i < PlateScatterer::FloatsPerPlate; ++i)
            buf >> scatterer.corners[plate * PlateScatterer::FloatsPerPlate + i];
        if (heights == PlateGroundHeights::present)
        {
            float ground = 0;
            buf >> ground;
            // Only a lower height replaces groundHeight, so after heights 3, 1 and 2 it holds 1 if
            // it started above 1.
            if (ground < scatterer.groundHeight)
                scatterer.groundHeight = ground;
        }
    }
    return true;
}

std::string scattererText(std::size_t index, std::size_t count, const std::vector<float>& xyz)
{
    std::string text = "Plates in scatterer " + std::to_string(index) + " " + std::to_string(count) + "\n";
    // Only whole xyz triples are printed: with 7 floats, i takes 0 and 3, and float 6 is left out.
    for (std::size_t i = 0; i + 3 <= xyz.size(); i += 3)
        text += floatText(xyz[i]) + " " + floatText(xyz[i + 1]) + " " + floatText(xyz[i + 2]) + "\n";
    return text;
}

} // namespace

bool readPlateScatterers(NetMessengerStreamBuffer& buf, PlateGroundHeights heights,
                         std::vector<PlateScatterer>& scatterers, std::string_view messageName)
{
    scatterers.clear();
    const std::uint32_t count = readCount(buf);
    // Each scatterer with ground planes also gets its disc.
    const std::uint64_t objects = std::uint64_t{count} * (heights == PlateGroundHeights::present ? 2 : 1);
    // Each scatterer needs at least its four counts (16 bytes), so count is bounded by the payload
    // before resize allocates.
    if (!withinCatalogLimit(messageName, objects, "scatterers and ground planes", CatalogLimits::MaxObjects) ||
        !buf.canHold(count, SmallestScattererBytes))
        return false;
    scatterers.resize(count);
    std::uint64_t plates = 0;
    std::uint64_t marks = 0;
    for (PlateScatterer& scatterer : scatterers)
    {
        if (!readPlates(buf, heights, scatterer, plates, messageName) || !buf.readCountedList(scatterer.addPlates) ||
            !buf.readCountedList(scatterer.subPlates) || !buf.readCountedList(scatterer.skipPlates))
            return false;
        // Marks are summed across scatterers, so the MaxPoints cap covers all three lists of all
        // scatterers together.
        marks += scatterer.addPlates.size() + scatterer.subPlates.size() + scatterer.skipPlates.size();
        if (!withinCatalogLimit(messageName, marks, "plate marks", CatalogLimits::MaxPoints))
            return false;
    }
    return true;
}

void writePlateScatterers(NetMessengerStreamBuffer& buf, PlateGroundHeights heights,
                          const std::vector<PlateScatterer>& scatterers)
{
    // This layout must stay in step with readPlateScatterers.
    buf << static_cast<std::uint32_t>(scatterers.size());
    for (const PlateScatterer& scatterer : scatterers)
    {
        buf << static_cast<std::uint32_t>(scatterer.plateCount());
        for (std::size_t plate = 0; plate < scatterer.plateCount(); ++plate)
        {
            for (std::size_t i = 0; i < PlateScatterer::FloatsPerPlate; ++i)
                buf << scatterer.corners[plate * PlateScatterer::FloatsPerPlate + i];
            // The same groundHeight is written after every plate, because only one height per
            // scatterer is kept.
            if (heights == PlateGroundHeights::present)
                buf << scatterer.groundHeight;
        }
        writeCountedList(buf, scatterer.addPlates);
        writeCountedList(buf, scatterer.subPlates);
        writeCountedList(buf, scatterer.skipPlates);
    }
}

std::string plateScatterersText(const std::vector<PlateScatterer>& scatterers)
{
    std::string text = payloadLine(std::to_string(scatterers.size()));
    for (std::size_t i = 0; i < scatterers.size(); ++i)
        text += scattererText(i, scatterers[i].plateCount(), scatterers[i].corners);
    return text;
}

std::string wireScatterersText(const std::vector<std::vector<float>>& wires)
{
    std::string text = payloadLine(std::to_string(wires.size()));
    for (std::size_t i = 0; i < wires.size(); ++i)
        text += scattererText(i, wires[i].size() / 6, wires[i]);
    return text;
}

namespace
{

// Applies mark to the four corner colours of each listed plate. A duplicate index applies the mark
// again, so a subtraction would count twice.
void markPlates(std::vector<kelmColor4ub>& colours, const std::vector<std::uint32_t>& plates,
                const std::function<void(kelmColor4ub&)>& mark, bool& skippedIndex)
{
    for (const std::uint32_t plate : plates)
    {
        // With 8 colours there are 2 plates, so index 2 sets skippedIndex and is passed over.
        if (plate >= colours.size() / 4)
        {
            skippedIndex = true;
            continue;
        }
        for (std::size_t corner = 0; corner < 4; ++corner)
            mark(colours[4 * std::size_t{plate} + corner]);
    }
}

} // namespace

std::vector<kelmColor4ub> plateCornerColours(std::size_t cornerCount, PlateMarking marking,
                                             const std::vector<std::uint32_t>& addPlates,
                                             const std::vector<std::uint32_t>& subPlates,
                                             const std::vector<std::uint32_t>& skipPlates,
                                             const std::vector<std::uint32_t>& selectedPlates, bool& skippedIndex)
{
    // Marks are applied list by list in the order below, so a plate in several lists carries the
    // combined or last effect.
    std::vector<kelmColor4ub> colours(cornerCount);
    const auto setTo = [](kelmColor4ub c) { return [c](kelmColor4ub& corner) { corner = c; }; };
    const auto minus = [](kelmColor4ub c) { return [c](kelmColor4ub& corner) { corner -= c; }; };
    const auto bytes = [](int r, int g, int b) {
        return kelmColor4ub(static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                            static_cast<unsigned char>(b), 255);
    };
    // Selected scatterers paint add plates red, sub plates green and skip plates blue by
    // overwriting, so a plate in both add and skip ends blue.
    if (marking == PlateMarking::selected)
    {
        markPlates(colours, addPlates, setTo(bytes(255, 0, 0)), skippedIndex);
        markPlates(colours, subPlates, setTo(bytes(0, 255, 0)), skippedIndex);
        markPlates(colours, skipPlates, setTo(bytes(0, 0, 255)), skippedIndex);
        return colours;
    }
    // The add list is walked with a no-op only so that its out-of-range indices still set
    // skippedIndex.
    markPlates(colours, addPlates, [](kelmColor4ub&) {}, skippedIndex);
    // Sub and skip darken by subtraction, so a plate in both lists has both amounts subtracted.
    markPlates(colours, subPlates, minus(bytes(60, 60, 60)), skippedIndex);
    markPlates(colours, skipPlates, minus(bytes(20, 100, 30)), skippedIndex);
    // Only the editable marking paints selected plates, and it does so after the darkening, so its
    // colour wins on those plates.
    if (marking == PlateMarking::editable)
        markPlates(colours, selectedPlates, setTo(bytes(67, 249, 57)), skippedIndex);
    return colours;
}

void warnOfSkippedPlateIndices(const char* messageName)
{
    fmt::print("Warning: {}: plate indices beyond their scatterer's plates were skipped...\n", messageName);
}

void applyPlateLook(WO& plates)
{
    ModelMeshSkin& skin = plates.getModel()->getSkin(0);
    skin.setShowNormals(true);
    skin.setMeshShadingType(MESH_SHADING_TYPE::mstFLAT);
    skin.setNormalLength(10.0f);
    skin.setNormalLengthChanged(true);
    skin.setNormalLineWidth(2.0f);
}

// Each object leaves the world container before it is deleted. The list is then emptied so it
// keeps no pointer to a deleted object.
void deleteSceneObjects(GLViewVuTovk& view, std::vector<WO*>& objects)
{
    for (WO* wo : objects)
    {
        view.getWorldContainer()->erase(wo);
        delete wo;
    }
    objects.clear();
}

namespace
{

// For example, a box 40 by 10 gives a disc of radius 20, centred on the box's x-y middle at the
// given ground height. The disc is also kept in vorGroundPlanes so the next replacement can delete
// it.
void addGroundPlane(GLViewVuTovk& view, const WO& plates, float groundHeight)
{
    const BoundingBox& box = plates.getModel()->getBoundingBox();
    const Vector lengths = box.getLengths();
    WO* disc = WO::New();
    disc->setModel(MGLDisc::New(disc, std::max(lengths.x, lengths.y) / 2, 20));
    disc->setPosition(Vector((box.getMin().x + box.getMax().x) / 2, (box.getMin().y + box.getMax().y) / 2,
                             groundHeight));
    disc->getModel()->getSkin(0).setDiffuse(kelmColor4f(0.0f, 0.5f, 0.0f, 1.0f));
    view.getWorldContainer()->push_back(disc);
    view.vorGroundPlanes.push_back(disc);
}

} // namespace

void replacePlateScatterers(GLViewVuTovk& view, const std::vector<PlateScatterer>& scatterers,
                            const std::vector<std::uint32_t>& selected, PlateGroundHeights heights,
                            const char* messageName)
{
    deleteSceneObjects(view, view.scatterers);
    // Ground discs are deleted only on the ground-height path; the other path leaves any existing
    // discs in place.
    if (heights == PlateGroundHeights::present)
        deleteSceneObjects(view, view.vorGroundPlanes);
    // Indices are inserted into the view's existing set without clearing it, so the set
    // accumulates across messages. An index at or beyond the scatterer count matches no scatterer.
    for (const std::uint32_t index : selected)
        view.selectedScatterers.insert(static_cast<int>(index));
    bool skippedIndex = false;
    for (std::size_t k = 0; k < scatterers.size(); ++k)
    {
        const PlateScatterer& scatterer = scatterers[k];
        const PlateMarking marking = view.selectedScatterers.contains(static_cast<int>(k)) ? PlateMarking::selected
                                                                                           : PlateMarking::notSelected;
        // Each plate has 4 corner colours. An empty selected list is passed because scatterers
        // carry no selected-plate list.
        const std::vector<kelmColor4ub> colours =
            plateCornerColours(4 * scatterer.plateCount(), marking, scatterer.addPlates, scatterer.subPlates,
                               scatterer.skipPlates, {}, skippedIndex);
        WO* plates = WORawQuads::New(scatterer.corners.data(), static_cast<std::uint32_t>(scatterer.plateCount()),
                                     &colours);
        plates->setLabel("Plate Scatterer Set " + std::to_string(k));
        applyPlateLook(*plates);
        view.scatterers.push_back(plates);
        view.getWorldContainer()->push_back(plates);
        if (heights == PlateGroundHeights::present)
            addGroundPlane(view, *plates, scatterer.groundHeight);
        else
            fmt::print("Bounding Box: {}\n", plates->getModel()->getBoundingBox().getLengths().toStringWithPrecision(3));
        // This runs inside the loop, so with editorFocus set every object built so far is hidden
        // each time.
        if (view.editorFocus)
            for (WO* wo : view.scatterers)
                wo->isVisible = false;
    }
    // One warning covers all scatterers and is printed after the loop.
    if (skippedIndex)
        warnOfSkippedPlateIndices(messageName);
    // The rays are swept again only once every new object is in the world.
    view.resweepRays();
}

} // namespace Kelm
