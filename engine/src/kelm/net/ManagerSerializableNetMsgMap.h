#pragma once

#include "net/NetMsgID.h"
#include "net/callback_NetMsgT_erased.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Kelm
{

class NetMsg;
class NetMessengerStreamBuffer;

using NetMsgFactory = std::unique_ptr<NetMsg> (*)(NetMessengerStreamBuffer&);

// Process-wide registry of message classes: class name -> type code, type code -> factory, and
// type code -> the typed callback that takes such messages instead of their own handler.
// The tables are filled before main; afterwards the network thread and the main thread only
// read the first two, and the callback table belongs to the main thread.
class ManagerSerializableNetMsgMap
{
public:
    static ManagerSerializableNetMsgMap& getInstance();

    static void registerNetMsgType(const std::string& className, NetMsgFactory factory);
    static std::unique_ptr<NetMsg> createInstance(NetMsgID id, NetMessengerStreamBuffer& buf);
    static bool isRegistered(NetMsgID id);
    static NetMsgID getNetMsgIDFromClassName(const std::string& className);
    static constexpr NetMsgID computeNetMsgID(std::string_view className) { return Kelm::computeNetMsgID(className); }
    static bool register_NetMsg_to_user_defined_callback(callback_NetMsgT_erased record);
    // Messages of class T go to fn instead of their own handler, until owner withdraws.
    template <typename T>
    static void registerTypedCallback(std::function<void(std::unique_ptr<T>)> fn, const void* owner);
    // Removes every callback that owner registered.
    static void withdraw_NetMsg_user_defined_callbacks(const void* owner);
    static bool dispatchNetMsg(std::unique_ptr<NetMsg>& msg);
    static void shutdownManager();

    // A separate instance serves tests that need fresh tables.
    ManagerSerializableNetMsgMap();
    ~ManagerSerializableNetMsgMap();
    ManagerSerializableNetMsgMap(const ManagerSerializableNetMsgMap&) = delete;
    ManagerSerializableNetMsgMap& operator=(const ManagerSerializableNetMsgMap&) = delete;

    void registerNetMsgType_impl(const std::string& className, NetMsgFactory factory);
    std::unique_ptr<NetMsg> createInstance_impl(NetMsgID id, NetMessengerStreamBuffer& buf) const;
    bool isRegistered_impl(NetMsgID id) const;
    NetMsgID getNetMsgIDFromClassName_impl(const std::string& className) const;
    bool register_NetMsg_to_user_defined_callback_impl(callback_NetMsgT_erased record);
    void withdraw_NetMsg_user_defined_callbacks_impl(const void* owner);
    bool dispatchNetMsg_impl(std::unique_ptr<NetMsg>& msg);
    void shutdownManager_impl();

private:
    static void reportCallbackNotRegistered();
    std::unique_ptr<NetMsg> convertGeneric(std::unique_ptr<NetMsg> generic, NetMessengerStreamBuffer& buf) const;
    void reportCollision(const std::string& className, NetMsgID id) const;

    std::map<NetMsgID, NetMsgFactory> factories;
    std::map<std::string, NetMsgID, std::less<>> classNames;
    std::unordered_map<NetMsgID, callback_NetMsgT_erased> callbacks;
};

template <typename T>
void ManagerSerializableNetMsgMap::registerTypedCallback(std::function<void(std::unique_ptr<T>)> fn,
                                                         const void* owner)
{
    if (!register_NetMsg_to_user_defined_callback(callback_NetMsgT_erased::create<T>(std::move(fn), owner)))
        reportCallbackNotRegistered();
}

} // namespace Kelm
