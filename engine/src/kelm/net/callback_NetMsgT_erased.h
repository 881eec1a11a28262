#pragma once

#include "net/NetMsg.h"
#include "net/NetMsgID.h"

#include <functional>
#include <memory>
#include <string_view>

namespace Kelm
{

// One typed callback for a message class, with the class erased so that the registry can keep
// callbacks of every class in one table.
struct callback_NetMsgT_erased
{
    struct callback_abstract
    {
        virtual ~callback_abstract() = default;
        virtual void invoke(std::unique_ptr<NetMsg>& msg) = 0;
    };

    template <typename T>
    struct callback_concrete : callback_abstract
    {
        explicit callback_concrete(std::function<void(std::unique_ptr<T>)> fn) : fn(std::move(fn)) {}

        // The callback takes ownership; the caller's pointer is empty afterwards.
        void invoke(std::unique_ptr<NetMsg>& msg) override
        {
            // The type code the record was found by belongs to T alone.
            std::unique_ptr<T> typed(static_cast<T*>(msg.release()));
            fn(std::move(typed));
        }

        std::function<void(std::unique_ptr<T>)> fn;
    };

    // Record for message class T; owner identifies who registered it so that its callbacks can
    // be withdrawn together (a view does so when it is deleted).
    template <typename T>
    static callback_NetMsgT_erased create(std::function<void(std::unique_ptr<T>)> fn, const void* owner)
    {
        return {computeNetMsgID(T::ClassName), T::ClassName,
                std::make_shared<callback_concrete<T>>(std::move(fn)), owner};
    }

    NetMsgID netMsgID = 0;
    std::string_view className;
    std::shared_ptr<callback_abstract> callback;
    const void* owner = nullptr;
};

} // namespace Kelm
