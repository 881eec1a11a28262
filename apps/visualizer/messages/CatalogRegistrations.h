#pragma once

#include "net/NetMsgRegistrationList.h"

#include <span>

namespace Kelm
{

// The editor's 65 scenario messages in the order they register at start.
std::span<const NetMsgRegistration> catalogNetMsgRegistrations();

} // namespace Kelm
