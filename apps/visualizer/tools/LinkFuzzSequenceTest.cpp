#include "tools/LinkFuzzSequence.h"

#include "messages/CatalogRegistrations.h"
#include "net/NetMsgRegistrationList.h"
#include "tools/LinkFuzzPayload.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Kelm
{
namespace
{

// Every kind the fuzzer sends is a class the program registers: a misspelt name would only have the
// program close the connection, and the kind would go untried without a word. And every registered
// class is sent but the save and the shutdown message (NetMsgGeneric is the wrapper of generic frames).
TEST(LinkFuzzSequence, SendsEveryRegisteredClassButTheSaveAndTheShutdown)
{
    std::set<std::string> registered;
    for (const auto& entry : catalogNetMsgRegistrations())
        registered.emplace(entry.className);
    for (const auto& entry : engineNetMsgRegistrations())
        registered.emplace(entry.className);
    for (const char* left : {"NetMsgOnSave", "NetMsgShutdownInstance", "NetMsgGeneric"})
        EXPECT_EQ(registered.erase(left), 1u) << left;
    std::set<std::string> sent;
    for (const auto& kind : LinkFuzzPayload::kinds())
        EXPECT_TRUE(sent.emplace(kind.name).second) << "twice: " << kind.name;
    EXPECT_EQ(sent, registered);
}

std::uint32_t lengthInHeader(const std::vector<unsigned char>& frame)
{
    return std::uint32_t{frame[4]} << 24 | std::uint32_t{frame[5]} << 16 | std::uint32_t{frame[6]} << 8 | frame[7];
}

// A seed makes its steps alone, byte for byte, whatever was made before; another seed makes others.
// Each frame's header holds the length of what follows it, but where the step ends the connection.
TEST(LinkFuzzSequence, ASeedMakesItsStepsAloneAndFramesHoldTheirLength)
{
    const auto texts = [](const std::vector<LinkFuzzStep>& steps) {
        std::vector<std::string> lines;
        for (const LinkFuzzStep& step : steps)
            lines.push_back(step.text);
        return lines;
    };
    const std::vector<LinkFuzzStep> first = LinkFuzzSequence::generate(3774040067800799820ull);
    for (std::uint64_t seed = 0; seed < 12; ++seed)
        for (const LinkFuzzStep& step : LinkFuzzSequence::generate(seed))
            if (step.action == LinkFuzzStep::Action::Frame && !step.endsConnection)
            {
                ASSERT_GE(step.bytes.size(), 8u) << step.text;
                EXPECT_EQ(lengthInHeader(step.bytes), step.bytes.size() - 8) << step.text;
            }
    const std::vector<LinkFuzzStep> again = LinkFuzzSequence::generate(3774040067800799820ull);
    ASSERT_EQ(texts(again), texts(first));
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(again[i].bytes, first[i].bytes) << i;
    EXPECT_NE(texts(LinkFuzzSequence::generate(3774040067800799821ull)), texts(first));
}

} // namespace
} // namespace Kelm
