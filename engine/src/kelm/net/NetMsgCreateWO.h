#pragma once

#include "math/VectorT.h"
#include "net/NetMsg.h"

namespace Kelm
{

// Puts a cube into the world at a position and answers with the new world object's id.
class NetMsgCreateWO : public NetMsg
{
public:
    static constexpr std::string_view ClassName = "NetMsgCreateWO";
    static std::unique_ptr<NetMsg> New(NetMessengerStreamBuffer& buf);
    // Under the shared multimedia directory.
    static constexpr const char* CubeModelFile = "/models/cube4x4x4redShinyPlastic_pp.wrl";
    static constexpr const char* CreatedLabel = "Created by IPC NetMsg";

    NetMsgCreateWO() = default;
    explicit NetMsgCreateWO(const Vector& position) : position(position) {}

    std::string getClassName() const override;
    bool toStream(NetMessengerStreamBuffer& buf) const override;
    bool fromStream(NetMessengerStreamBuffer& buf) override;
    void onMessageArrived() override;
    std::string toString() const override;

    const Vector& getPosition() const { return position; }

private:
    Vector position;
};

} // namespace Kelm
