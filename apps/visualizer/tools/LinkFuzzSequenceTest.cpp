#include "tools/LinkFuzzSequence.h"

#include "messages/CatalogRegistrations.h"
#include "net/NetMsgRegistrationList.h"
#include "tools/LinkFuzzDeck.h"
#include "tools/LinkFuzzPayload.h"
#include "tools/LinkFuzzRandom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace Kelm
{
namespace
{

// Every kind the fuzzer sends is a class the program registers: a misspelt name would only have the
// program close the connection, and the kind would go untried without a word. And every registered
// class is sent but the save, which is a step of its own, and the shutdown message (NetMsgGeneric is
// the wrapper of generic frames).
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

// Saves come now and then, each a save message without a payload after a deck it saved.
TEST(LinkFuzzSequence, SavesSendTheSaveMessageAfterTheirDeck)
{
    const std::vector<unsigned char> saveFrame{0xA8, 0x4D, 0xA8, 0xD1, 0, 0, 0, 0}; // FNV-1a of "NetMsgOnSave"
    std::size_t saves = 0;
    for (std::uint64_t seed = 0; seed < 12; ++seed)
        for (const LinkFuzzStep& step : LinkFuzzSequence::generate(seed))
            if (step.action == LinkFuzzStep::Action::Save)
            {
                ++saves;
                EXPECT_EQ(step.bytes, saveFrame) << step.text;
                EXPECT_NE(step.text.find(step.deck.text), std::string::npos) << step.text;
            }
    EXPECT_GT(saves, 1u);
}

// Decks of up to two plates and wires: over 200 of them, every unit, both scatterers, ends on an
// element and both line ends, and each scatterer's second line holds its seven numbers.
TEST(LinkFuzzDeck, DecksHoldWhatAnEditorCouldSave)
{
    std::set<std::string> seen;
    for (std::uint64_t seed = 0; seed < 200; ++seed)
    {
        LinkFuzzRandom random(seed);
        const LinkFuzzDeck::Saved saved = LinkFuzzDeck::scatterers(random);
        std::istringstream lines(saved.commands);
        std::string command, first, second;
        while (std::getline(lines, command) && std::getline(lines, first) && std::getline(lines, second))
        {
            seen.insert(command);
            seen.insert(first.substr(0, 1));
            std::istringstream numbers(second);
            double value = 0;
            int count = 0;
            while (numbers >> value)
                ++count;
            EXPECT_EQ(count, 7) << second;
        }
        if (saved.text.find(" 0 ft from an element") != std::string::npos)
            seen.emplace("touching");
        seen.emplace(saved.crlf ? "CRLF" : "LF");
    }
    EXPECT_EQ(seen, (std::set<std::string>{"SP", "SW", "F", "M", "I", "W", "touching", "CRLF", "LF"}));
}

TEST(LinkFuzzDeck, CommandsGoBeforeTheLastEnLineAndEveryLineTakesTheSavedEnding)
{
    const std::string templateDeck = "SY\nL C A G\nEN\n";
    LinkFuzzDeck::Saved saved;
    saved.commands = "SP\nF 0 0 1\n100 -5 0 -5 8 20 0\n";
    EXPECT_EQ(LinkFuzzDeck::deck(templateDeck, saved), "SY\nL C A G\nSP\nF 0 0 1\n100 -5 0 -5 8 20 0\nEN\n");
    saved.crlf = true;
    EXPECT_EQ(LinkFuzzDeck::deck(templateDeck, saved),
              "SY\r\nL C A G\r\nSP\r\nF 0 0 1\r\n100 -5 0 -5 8 20 0\r\nEN\r\n");
}

} // namespace
} // namespace Kelm
