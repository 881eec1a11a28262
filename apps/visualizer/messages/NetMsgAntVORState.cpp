#include "messages/NetMsgAntVORState.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgAntVORState::onMessageArrived() { printTextForm(*this); }

std::string NetMsgAntVORState::toString() const
{
    return NetMsg::toString() + "   Payload: \nNorth: " + floatText(north) + "\nEast: " + floatText(east) +
           "\nHeight: " + floatText(height) + "\nGround: " + floatText(ground) +
           "\nCps Height: " + floatText(cpsHeight) + "\nCps Radius: " + floatText(cpsRadius) + "\n";
}

} // namespace Kelm
