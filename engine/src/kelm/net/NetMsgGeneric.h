#pragma once

#include "net/NetMsg.h"

namespace Kelm
{

// Addresses a message class by its name instead of its type code: the payload is the class
// name, then that class's own payload. The registry turns it into the named class on arrival.
class NetMsgGeneric : public NetMsg
{
public:
    static constexpr std::string_view ClassName = "NetMsgGeneric";
    static std::unique_ptr<NetMsg> New(NetMessengerStreamBuffer& buf);

    NetMsgGeneric() = default;
    explicit NetMsgGeneric(std::string genericClassName) : genericClassName(std::move(genericClassName)) {}

    std::string getClassName() const override;
    bool toStream(NetMessengerStreamBuffer& buf) const override;
    bool fromStream(NetMessengerStreamBuffer& buf) override;
    void onMessageArrived() override;
    std::string toString() const override;

    const std::string& getGenericClassName() const { return genericClassName; }
    std::string takeGenericClassName() { return std::move(genericClassName); }

private:
    std::string genericClassName;
};

} // namespace Kelm
