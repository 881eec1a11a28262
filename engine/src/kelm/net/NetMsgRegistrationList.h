#pragma once

#include "net/ManagerSerializableNetMsgMap.h"

#include <span>
#include <string_view>

namespace Kelm
{

struct NetMsgRegistration
{
    std::string_view className;
    NetMsgFactory factory;
};

// The engine's own message classes, in the order they register.
std::span<const NetMsgRegistration> engineNetMsgRegistrations();

// The one place that registers message classes: first the application's catalog, in its
// order, then the engine's own. The program calls it once from a static initialiser so that
// every class is registered before main, whatever the link order of the object files.
void registerNetMsgClasses(ManagerSerializableNetMsgMap& registry,
                           std::span<const NetMsgRegistration> applicationCatalog);
// The same on the process-wide registry; calls after the first do nothing.
void registerNetMsgClasses(std::span<const NetMsgRegistration> applicationCatalog = {});

} // namespace Kelm
