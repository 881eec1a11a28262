#pragma once

#include "messages/CatalogNetMsg.h"

#include <string>
#include <utility>
#include <vector>

namespace Kelm
{

// The visualizer's answer to NetMsgPravikRequestWOListing.
class NetMsgPravikRequestWOListingReply : public CatalogNetMsg<NetMsgPravikRequestWOListingReply>
{
public:
    static constexpr std::string_view ClassName = "NetMsgPravikRequestWOListingReply";

    NetMsgPravikRequestWOListingReply() = default;
    explicit NetMsgPravikRequestWOListingReply(std::vector<std::string> names) : woNames(std::move(names)) {}

    // The count is checked before a name is made: an empty name is one byte on the wire.
    bool fromStream(NetMessengerStreamBuffer& buf) override;
    void onMessageArrived() override;

    static auto wireFields(auto& self) { return std::tie(self.woNames); }

    std::vector<std::string> woNames; // display names of the viewable objects, in list order
};

} // namespace Kelm
