/*
 * Keeps the engine's message classes as a compile-time list of name and factory pairs. It feeds
 * them, after an application's catalog, to a registry one entry at a time.
 */
#include "net/NetMsgRegistrationList.h"

#include "net/NetMsg.h"
#include "net/NetMsgCreateWO.h"
#include "net/NetMsgCreateWOReply.h"
#include "net/NetMsgGeneric.h"
#include "net/NetMsgShutdownInstance.h"

#include <array>
#include <string>

namespace Kelm
{
namespace
{

template <typename T>
constexpr NetMsgRegistration registrationOf()
{
    // Each class supplies its ClassName, and its static New as the factory.
    return {T::ClassName, &T::New};
}

// NetMsgGeneric is already registered by the registry itself; listing it again keeps the
// "Already Registered" line the editor's operators are used to.
constexpr std::array EngineRegistrations{
    registrationOf<NetMsg>(),
    registrationOf<NetMsgCreateWO>(),
    registrationOf<NetMsgShutdownInstance>(),
    registrationOf<NetMsgCreateWOReply>(),
    registrationOf<NetMsgGeneric>(),
};

void registerAll(ManagerSerializableNetMsgMap& registry, std::span<const NetMsgRegistration> list)
{
    for (const NetMsgRegistration& entry : list)
        registry.registerNetMsgType_impl(std::string(entry.className), entry.factory);
}

} // namespace

std::span<const NetMsgRegistration> engineNetMsgRegistrations() { return EngineRegistrations; }

void registerNetMsgClasses(ManagerSerializableNetMsgMap& registry,
                           std::span<const NetMsgRegistration> applicationCatalog)
{
    // Application classes register before the engine's, each list in its own order.
    registerAll(registry, applicationCatalog);
    registerAll(registry, engineNetMsgRegistrations());
}

void registerNetMsgClasses(std::span<const NetMsgRegistration> applicationCatalog)
{
    // Later calls return at once even with a different catalog, so only the first catalog passed
    // in is ever registered.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerNetMsgClasses(ManagerSerializableNetMsgMap::getInstance(), applicationCatalog);
}

} // namespace Kelm
