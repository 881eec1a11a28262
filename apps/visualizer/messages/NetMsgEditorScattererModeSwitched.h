#pragma once

#include "messages/CatalogNetMsg.h"

#include <string>

namespace Kelm
{

// The scatterer mode of the editor's editing frame.
class NetMsgEditorScattererModeSwitched : public CatalogNetMsg<NetMsgEditorScattererModeSwitched>
{
public:
    static constexpr std::string_view ClassName = "NetMsgEditorScattererModeSwitched";

    void onMessageArrived() override;
    std::string toString() const override;

    static auto wireFields(auto& self) { return std::tie(self.mode); }

    std::string mode;
};

} // namespace Kelm
