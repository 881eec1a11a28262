/*
 * Carries the scatterer being edited: its corner floats plus four index lists of marked plates,
 * each written and read with a count in front, in the same order. The reader caps the corner
 * points and the total of all marks. On arrival the old editable object is removed and deleted,
 * and a new raw-quad object is built if at least one whole plate arrived.
 */
#include "messages/NetMsgUpdateEditableWO.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogLimits.h"
#include "messages/CatalogText.h"
#include "messages/PlateScatterer.h"
#include "model/Model.h"
#include "model/ModelMeshSkin.h"
#include "scene/WORawQuads.h"
#include "scene/WorldContainer.h"
#include "view/GLViewVuTovk.h"

#include <string>

namespace Kelm
{
namespace
{

// Shows each plate list's count as it arrives.
bool readNamedPlateList(NetMessengerStreamBuffer& buf, const char* name, std::vector<std::uint32_t>& plates)
{
    // The count is printed before readItems runs, so it appears on the console even when the read
    // then returns false.
    const std::uint32_t count = readCount(buf);
    printAtOnce(name + std::to_string(count) + "...\n");
    return readItems(buf, count, plates);
}

} // namespace

bool NetMsgUpdateEditableWO::toStream(NetMessengerStreamBuffer& buf) const
{
    // This order (corners, then add, sub, skip and selected plates) must match fromStream exactly.
    writeCountedList(buf, corners);
    writeCountedList(buf, addPlates);
    writeCountedList(buf, subPlates);
    writeCountedList(buf, skipPlates);
    writeCountedList(buf, selectedPlates);
    return true;
}

bool NetMsgUpdateEditableWO::fromStream(NetMessengerStreamBuffer& buf)
{
    // corners.size() / 3 counts points: 24 floats are 8 points, which is two plates.
    if (!buf.readCountedList(corners) ||
        !withinCatalogLimit(ClassName, corners.size() / 3, "corners", CatalogLimits::MaxPoints) ||
        !readNamedPlateList(buf, "numAddPlates ", addPlates) || !readNamedPlateList(buf, "numSubPlates ", subPlates) ||
        !readNamedPlateList(buf, "numSkipPlates ", skipPlates) ||
        !readNamedPlateList(buf, "numSelectedPlates ", selectedPlates))
        return false;
    // The four mark lists are capped as one total, so lists of 3, 0, 2 and 1 indices count as 6.
    const std::size_t marks = addPlates.size() + subPlates.size() + skipPlates.size() + selectedPlates.size();
    return withinCatalogLimit(ClassName, marks, "plate marks", CatalogLimits::MaxPoints);
}

void NetMsgUpdateEditableWO::onMessageArrived()
{
    GLViewVuTovk& view = *ManagerGLView::getGLViewT<GLViewVuTovk>();
    // The old object leaves the world container before it is deleted. The pointer is then reset,
    // so an update with no whole plate leaves editableScatterer null.
    if (view.editableScatterer != nullptr)
    {
        view.getWorldContainer()->erase(view.editableScatterer);
        delete view.editableScatterer;
        view.editableScatterer = nullptr;
    }
    bool skippedIndex = false;
    // There is one colour per corner point. Plate indices beyond the plate count set skippedIndex
    // instead of colouring anything.
    const std::vector<kelmColor4ub> colours = plateCornerColours(
        corners.size() / 3, PlateMarking::editable, addPlates, subPlates, skipPlates, selectedPlates, skippedIndex);
    if (skippedIndex)
        warnOfSkippedPlateIndices(ClassName.data());
    // Only whole plates are built: 30 floats make 2 plates, and the last 6 floats are not drawn.
    const auto plates = static_cast<std::uint32_t>(corners.size() / PlateScatterer::FloatsPerPlate);
    if (plates >= 1)
    {
        WO* editable = WORawQuads::New(corners.data(), plates, &colours);
        view.editableScatterer = editable;
        applyPlateLook(*editable);
        ModelMeshSkin& skin = editable->getModel()->getSkin(0);
        skin.setUseColorAsMaterial(false);
        skin.setColor(kelmColor4ub(std::uint8_t{0}, 0, 0, 255));
        view.getWorldContainer()->push_back(editable);
        editable->setPosition(Vector(0, 0, 0));
    }
    else
        printAtOnce("NetMsgUpdateEditableWO: update contained less than 1 quads, GLView::editable was not new'd and "
                    "is NULL...\n");
    printTextForm(*this);
}

std::string NetMsgUpdateEditableWO::toString() const
{
    return NetMsg::toString() + payloadLine(std::to_string(corners.size()));
}

} // namespace Kelm
