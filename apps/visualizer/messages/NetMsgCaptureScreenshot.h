#pragma once

#include "messages/CatalogNetMsg.h"

#include <string>

namespace Kelm
{

// The editor asks for the next frame as a BMP file.
class NetMsgCaptureScreenshot : public CatalogNetMsg<NetMsgCaptureScreenshot>
{
public:
    static constexpr std::string_view ClassName = "NetMsgCaptureScreenshot";

    void onMessageArrived() override;
    std::string toString() const override;

    static auto wireFields(auto& self) { return std::tie(self.path); }

    std::string path;
};

} // namespace Kelm
