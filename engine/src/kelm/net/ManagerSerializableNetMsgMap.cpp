/*
 * Keeps the process-wide message tables and the work on them. Each static entry point forwards to
 * the one instance from getInstance. Registration maps a class name to its hashed type code and
 * that code to a factory. createInstance turns a type code and its payload stream into a message,
 * and turns a generic frame into the class it names. dispatchNetMsg sends a message to the typed
 * callback registered for its code, or else to its own onMessageArrived. Shutdown clears all three
 * tables, and the destructor calls it.
 */
#include "net/ManagerSerializableNetMsgMap.h"

#include "net/NetLinkDiagnostics.h"
#include "net/NetMessengerStreamBuffer.h"
#include "net/NetMsg.h"
#include "net/NetMsgGeneric.h"

#include <cstdlib>
#include <fmt/format.h>
#include <iostream>

namespace Kelm
{

ManagerSerializableNetMsgMap& ManagerSerializableNetMsgMap::getInstance()
{
    // A function-local static, built on the first call; its constructor runs once even if several
    // threads make that call together.
    static ManagerSerializableNetMsgMap instance;
    return instance;
}

ManagerSerializableNetMsgMap::ManagerSerializableNetMsgMap()
{
    std::cout << "ManagerSerializableNetMsgMap::ManagerSerializableNetMsgMap -- Init...\n";
    // Every instance starts with the generic class registered, so convertGeneric can work on any
    // instance and that code's factory is NetMsgGeneric::New.
    registerNetMsgType_impl(std::string(NetMsgGeneric::ClassName), &NetMsgGeneric::New);
}

// The destructor prints the shutdown line, which the registration test expects as its last output.
ManagerSerializableNetMsgMap::~ManagerSerializableNetMsgMap() { shutdownManager_impl(); }

void ManagerSerializableNetMsgMap::registerNetMsgType(const std::string& className, NetMsgFactory factory)
{
    getInstance().registerNetMsgType_impl(className, factory);
}

std::unique_ptr<NetMsg> ManagerSerializableNetMsgMap::createInstance(NetMsgID id, NetMessengerStreamBuffer& buf)
{
    return getInstance().createInstance_impl(id, buf);
}

bool ManagerSerializableNetMsgMap::isRegistered(NetMsgID id) { return getInstance().isRegistered_impl(id); }

NetMsgID ManagerSerializableNetMsgMap::getNetMsgIDFromClassName(const std::string& className)
{
    return getInstance().getNetMsgIDFromClassName_impl(className);
}

bool ManagerSerializableNetMsgMap::register_NetMsg_to_user_defined_callback(callback_NetMsgT_erased record)
{
    return getInstance().register_NetMsg_to_user_defined_callback_impl(std::move(record));
}

void ManagerSerializableNetMsgMap::reportCallbackNotRegistered()
{
    std::cout << fmt::format("Error {:s}: Could not register_NetMsg_to_user_defined_callback...\n", netLinkWhere());
}

void ManagerSerializableNetMsgMap::withdraw_NetMsg_user_defined_callbacks(const void* owner)
{
    getInstance().withdraw_NetMsg_user_defined_callbacks_impl(owner);
}

bool ManagerSerializableNetMsgMap::dispatchNetMsg(std::unique_ptr<NetMsg>& msg)
{
    return getInstance().dispatchNetMsg_impl(msg);
}

void ManagerSerializableNetMsgMap::shutdownManager() { getInstance().shutdownManager_impl(); }

void ManagerSerializableNetMsgMap::registerNetMsgType_impl(const std::string& className, NetMsgFactory factory)
{
    const NetMsgID id = computeNetMsgID(className);
    // A name seen before is ignored with a notice and keeps its first factory, even when the new
    // factory differs.
    if (const auto known = classNames.find(className); known != classNames.end())
    {
        std::cout << "ManagerSerializableNetMsgMap - Already Registered '" << className << "' '" << known->second
                  << "'\n";
        return;
    }
    // The name goes in before the collision check, so reportCollision can find the earlier name
    // that shares the code.
    classNames.emplace(className, id);
    if (factories.contains(id))
    {
        reportCollision(className, id);
        std::cout << "WARNING: Kelm::ManagerSerializableNetMsgMap::registerNetMsgType(...) will not register two "
                     "messages to the\n"
                  << "   same callback. NetMsg '" << className
                  << "' will not function...Change the name of the class to change its hash.\n"
                  << std::flush;
        // Reached only after reportCollision has printed and waited for input; no factory is
        // stored for the second name.
        std::abort();
    }
    std::cout << "ManagerSerializableNetMsgMap - New Registered '" << className << "' '" << id << "'\n";
    factories.emplace(id, factory);
}

void ManagerSerializableNetMsgMap::reportCollision(const std::string& className, NetMsgID id) const
{
    std::cout << fmt::format("ERROR: A COLLISION for NetMsgIDs exists... {:s}...\n", netLinkWhere());
    std::string other = className;
    // Looks for the other name with the same code; if none is found, the message names className
    // twice.
    for (const auto& [name, code] : classNames)
    {
        if (code == id && name != className)
        {
            other = name;
            break;
        }
    }
    std::cout << "WARNING: Hash Collision Exists between NetMsg '" << other << "' and '" << className << "'\n"
              << "   Both hash to the scalar " << id << "\n..."
              << "   Rename one of the two conflicting NetMsg Subclasses to the hashes do not collide or get\n"
              << "Press ENTER to continue." << std::flush;
    // Blocks until one character or end of input arrives on stdin.
    std::cin.get();
}

std::unique_ptr<NetMsg> ManagerSerializableNetMsgMap::createInstance_impl(NetMsgID id,
                                                                          NetMessengerStreamBuffer& buf) const
{
    const auto factory = factories.find(id);
    if (factory == factories.end())
        return nullptr;
    std::unique_ptr<NetMsg> msg = factory->second(buf);
    // The generic factory has read only the class name from buf; convertGeneric hands the rest of
    // the same buf to the named class.
    if (id == NetMsgGenericID)
        return convertGeneric(std::move(msg), buf);
    return msg;
}

// A generic frame names its class; that class reads the rest of the same payload.
std::unique_ptr<NetMsg> ManagerSerializableNetMsgMap::convertGeneric(std::unique_ptr<NetMsg> generic,
                                                                     NetMessengerStreamBuffer& buf) const
{
    if (!generic)
        return nullptr;
    // The cast relies on the factory under NetMsgGenericID being the constructor's: a repeated
    // name is ignored and another name with that code aborts, until shutdown clears the tables.
    const std::string name = static_cast<NetMsgGeneric&>(*generic).takeGenericClassName();
    // Only the name is needed, so the generic message is freed before the real one is built.
    generic.reset();
    const auto known = classNames.find(name);
    // A generic frame is converted once: one that names itself is no message.
    const bool convertible = known != classNames.end() && known->second != NetMsgGenericID;
    const auto factory = convertible ? factories.find(known->second) : factories.end();
    if (factory == factories.end())
    {
        std::cout << "Invalid NetMsgGeneric key '" << name << "'. The first param of a\n"
                  << " generic message must be a c string equal to a valid NetMsg subclass...\n";
        return nullptr;
    }
    return factory->second(buf);
}

bool ManagerSerializableNetMsgMap::isRegistered_impl(NetMsgID id) const { return factories.contains(id); }

NetMsgID ManagerSerializableNetMsgMap::getNetMsgIDFromClassName_impl(const std::string& className) const
{
    const auto known = classNames.find(className);
    // Names that were never registered give 0.
    return known == classNames.end() ? 0 : known->second;
}

bool ManagerSerializableNetMsgMap::register_NetMsg_to_user_defined_callback_impl(callback_NetMsgT_erased record)
{
    if (callbacks.contains(record.netMsgID))
    {
        std::cout << fmt::format("\n***NOTICE: {:s}: A NetMsgT callback for {:d} ({:s}) has already been "
                                 "established... Overwriting...\n\n",
                                 netLinkWhere(), record.netMsgID, record.className);
    }
    // The code is copied first because record is moved into the table on the next line.
    const NetMsgID id = record.netMsgID;
    callbacks.insert_or_assign(id, std::move(record));
    return true;
}

void ManagerSerializableNetMsgMap::withdraw_NetMsg_user_defined_callbacks_impl(const void* owner)
{
    // Owners are compared by address alone, and entries of other owners stay.
    std::erase_if(callbacks, [owner](const auto& entry) { return entry.second.owner == owner; });
}

bool ManagerSerializableNetMsgMap::dispatchNetMsg_impl(std::unique_ptr<NetMsg>& msg)
{
    // msg must not be null. A class reporting code 0 finds no callback unless one was registered
    // under 0.
    const auto record = callbacks.find(msg->getNetMsgID());
    if (record == callbacks.end())
    {
        // With no callback the message handles itself and is deleted here, so the caller's pointer
        // ends null.
        msg->onMessageArrived();
        msg.reset();
        return true;
    }
    if (!record->second.callback)
    {
        std::cout << fmt::format("WARNING: {:s}: user_defined_callback invocation returned false -- unusual "
                                 "situation,\nNetMsg perhaps was not fully processed in the callback...\n",
                                 netLinkWhere());
        // The message stays with the caller, neither handled nor deleted.
        return true;
    }
    // Held here so that a callback that replaces or withdraws itself finishes safely.
    const std::shared_ptr<callback_NetMsgT_erased::callback_abstract> callback = record->second.callback;
    callback->invoke(msg);
    return true;
}

void ManagerSerializableNetMsgMap::shutdownManager_impl()
{
    std::cout << "Inside Kelm::ManagerSerializableNetMsgMap::shutdownManager()...\n";
    // Afterwards no code is registered and no callback remains, so createInstance gives null for
    // every code.
    factories.clear();
    classNames.clear();
    callbacks.clear();
}

} // namespace Kelm
