/*
 * Drops the raw plate floats into the world through dropRawPlates. The text form's payload is the
 * float count, not the plate count.
 */
#include "messages/NetMsgSwitchCameraMode.h"

#include "messages/CatalogText.h"
#include "messages/EditorGeometry.h"

namespace Kelm
{

void NetMsgSwitchCameraMode::onMessageArrived()
{
    dropRawPlates(floats);
    printTextForm(*this);
}

std::string NetMsgSwitchCameraMode::toString() const
{
    return NetMsg::toString() + payloadLine(std::to_string(floats.size()));
}

} // namespace Kelm
