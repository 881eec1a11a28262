#include "net/NetMsgShutdownInstance.h"

#include "core/GLView.h"
#include "core/ManagerGLView.h"

#include <iostream>

namespace Kelm
{

std::unique_ptr<NetMsg> NetMsgShutdownInstance::New(NetMessengerStreamBuffer& buf)
{
    return newNetMsgFromStream<NetMsgShutdownInstance>(buf);
}

std::string NetMsgShutdownInstance::getClassName() const { return std::string(ClassName); }

bool NetMsgShutdownInstance::fromStream(NetMessengerStreamBuffer&)
{
    // The view's shutdown request is a flag, safe to set from the network thread.
    ManagerGLView::getGLView()->kelmShutdownEngine();
    return true;
}

void NetMsgShutdownInstance::onMessageArrived()
{
    std::cout << "Message has arrived... " << toString() << "\n";
}

} // namespace Kelm
