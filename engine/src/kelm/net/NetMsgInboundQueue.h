#pragma once

#include "net/MutexedContainer.h"
#include "net/NetMsg.h"

#include <memory>
#include <queue>

namespace Kelm
{

// Messages received on the network thread, waiting for the main thread; first in, first out
// across all connections.
using NetMsgInboundQueue = MutexedContainer<std::queue<std::unique_ptr<NetMsg>>>;

} // namespace Kelm
