#pragma once

#include "messages/CatalogWire.h"
#include "messages/SceneNumbers.h"
#include "net/NetMessengerStreamBuffer.h"
#include "net/NetMsg.h"

#include <concepts>
#include <memory>
#include <string>
#include <tuple>

namespace Kelm
{

// A class whose payload is a fixed row of fields names them, in wire order, in a static
// wireFields(self) that returns a tuple of them (std::tie, or countedPoints for point lists).
template <typename T>
concept HasWireFields = requires(T& msg)
{
    T::wireFields(msg);
};

// A class whose counts have limits checks what it read in a static withinLimits(self).
template <typename T>
concept HasWireLimits = requires(const T& msg)
{
    { T::withinLimits(msg) } -> std::convertible_to<bool>;
};

// A setter message's handler, which runs only when the scene takes the numbers it hands over.
template <typename T>
concept HasSceneSetter = requires(T& msg)
{
    msg.applyToScene();
};

// What every message of the editor's catalog shares: the factory the registry calls, the class
// name that keys the registry (T::ClassName), a reader and writer of T's wire fields, and the
// handler of a setter. Classes with payloads of another shape override toStream and fromStream;
// classes that are no setter override onMessageArrived.
template <typename T>
class CatalogNetMsg : public NetMsg
{
public:
    static std::unique_ptr<NetMsg> New(NetMessengerStreamBuffer& buf) { return newNetMsgFromStream<T>(buf); }

    std::string getClassName() const override { return std::string(T::ClassName); }

    bool toStream(NetMessengerStreamBuffer& buf) const override
    {
        if constexpr (HasWireFields<T>)
            std::apply([&buf](const auto&... field) { (writeField(buf, field), ...); },
                       T::wireFields(static_cast<const T&>(*this)));
        return true;
    }

    void onMessageArrived() override
    {
        if constexpr (HasSceneSetter<T>)
        {
            if (sceneTakesNumbersOf(static_cast<const T&>(*this)))
                static_cast<T&>(*this).applyToScene();
        }
    }

    bool fromStream(NetMessengerStreamBuffer& buf) override
    {
        bool read = true;
        if constexpr (HasWireFields<T>)
            read = std::apply([&buf](auto&&... field) { return (readField(buf, field) && ...); },
                              T::wireFields(static_cast<T&>(*this)));
        if constexpr (HasWireLimits<T>)
            return read && T::withinLimits(static_cast<const T&>(*this));
        else
            return read;
    }
};

} // namespace Kelm
