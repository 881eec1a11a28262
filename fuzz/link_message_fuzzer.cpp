// Bytes as the editor link receives them: frames of an 8-byte header (type
// code, payload length) and the payload, decoded as a session decodes them
// into the engine's and the catalog's messages, which then describe and
// write themselves.
#include "FuzzSupport.h"

#include "messages/CatalogRegistrations.h"
#include "net/ManagerSerializableNetMsgMap.h"
#include "net/NetMessengerStreamBuffer.h"
#include "net/NetMsg.h"
#include "net/NetMsgCreateWOReply.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::silenceStandardOutput();
    // Reading a shutdown message acts on the view, which a fuzzer has not:
    // every other class registers as in the program.
    for (const Kelm::NetMsgRegistration& entry : Kelm::catalogNetMsgRegistrations())
        Kelm::ManagerSerializableNetMsgMap::registerNetMsgType(std::string(entry.className), entry.factory);
    Kelm::ManagerSerializableNetMsgMap::registerNetMsgType(std::string(Kelm::NetMsg::ClassName), &Kelm::NetMsg::New);
    Kelm::ManagerSerializableNetMsgMap::registerNetMsgType(std::string(Kelm::NetMsgCreateWOReply::ClassName),
                                                           &Kelm::NetMsgCreateWOReply::New);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<unsigned char> bytes(data, data + size);
    std::size_t at = 0;
    while (size - at >= 8) {
        Kelm::NetMessengerStreamBuffer header(bytes.data() + at, 8, false);
        std::uint32_t id = 0;
        std::uint32_t length = 0;
        header >> id >> length;
        at += 8;
        if (!Kelm::ManagerSerializableNetMsgMap::isRegistered(id) || length > size - at)
            break;
        Kelm::NetMessengerStreamBuffer payload(bytes.data() + at, length, false);
        at += length;
        const std::unique_ptr<Kelm::NetMsg> msg = Kelm::ManagerSerializableNetMsgMap::createInstance(id, payload);
        if (!msg)
            continue;
        (void)msg->toString();
        Kelm::NetMessengerStreamBuffer written(true, 64);
        (void)msg->toStreamWithHeader(written);
    }
    return 0;
}
