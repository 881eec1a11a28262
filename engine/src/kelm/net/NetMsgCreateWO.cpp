/*
 * Carries a position as three values; on arrival it loads the cube model from the shared
 * multimedia directory, places it at that position with a fixed label, adds it to the current
 * view's world container and answers with the new object's id.
 */
#include "net/NetMsgCreateWO.h"

#include "core/GLView.h"
#include "core/ManagerEnvironmentConfiguration.h"
#include "core/ManagerGLView.h"
#include "net/NetMessengerStreamBuffer.h"
#include "net/NetMsgCreateWOReply.h"
#include "scene/WO.h"
#include "scene/WorldContainer.h"

#include <iostream>

namespace Kelm
{

std::unique_ptr<NetMsg> NetMsgCreateWO::New(NetMessengerStreamBuffer& buf)
{
    return newNetMsgFromStream<NetMsgCreateWO>(buf);
}

std::string NetMsgCreateWO::getClassName() const { return std::string(ClassName); }

bool NetMsgCreateWO::toStream(NetMessengerStreamBuffer& buf) const
{
    buf << position.x << position.y << position.z;
    return true;
}

// Reads x, y, z in the order toStream writes them; any other order would swap axes between sender
// and receiver.
bool NetMsgCreateWO::fromStream(NetMessengerStreamBuffer& buf)
{
    buf >> position.x >> position.y >> position.z;
    return true;
}

void NetMsgCreateWO::onMessageArrived()
{
    std::cout << "Message has arrived... " << toString() << "\n";
    // CubeModelFile starts with a slash, so it is appended straight to the shared path.
    const std::string path = ManagerEnvironmentConfiguration::getSharedMultimediaPath() + CubeModelFile;
    WO* const wo = WO::New(path, Vector(1, 1, 1), MESH_SHADING_TYPE::mstAUTO);
    std::cout << "Payload\n" << position.x << "," << position.y << "," << position.z << ".\n";
    wo->setPosition(position);
    wo->setLabel(CreatedLabel);
    ManagerGLView::getGLView()->getWorldContainer()->push_back(wo);
    // A request that came by UDP gets no answer; the cube exists all the same.
    reply(std::make_shared<NetMsgCreateWOReply>(wo->getID()));
}

std::string NetMsgCreateWO::toString() const
{
    return NetMsg::toString() + "   Payload: " + position.toString() + "...\n";
}

} // namespace Kelm
