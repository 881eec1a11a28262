#pragma once

// One run of the visualizer under the link fuzzer: the program started with a GL path and a view,
// sequences of steps played against it over TCP and UDP, and after each sequence a request on a new
// connection that must be answered. A finding is the program ending (a signal, a sanitizer's exit),
// a sanitizer's report in its output, a reply that is not a well-formed frame, a connection it
// stops reading from or a request it does not answer within the time given, or, at the end, a
// shutdown message that does not end it normally.

#include "tools/LinkFuzzSequence.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kelm
{

namespace test
{
class VarloProcess;
}

struct LinkFuzzTarget
{
    std::string glPath; // "2.1" (fixed function) or "3.3" (shaders)
    std::string view;   // "full" (the airport scene), "bare" ({vutovk=0}) or "glideslope" ({vutovk=0}{vugs=1})

    std::string name() const { return glPath + " " + view; }
    bool valid() const;
};

class LinkFuzzRun
{
public:
    struct Options
    {
        std::string varlo;
        // The folder the program runs in; the fuzzer empties it after each sequence but for kelm.conf.
        std::string workFolder;
        // How long the program may take to read on, answer or end before that is a finding.
        std::chrono::seconds answerLimit{90};
        // When named, the program's whole output is also written to this file.
        std::string outputCopy;
    };

    LinkFuzzRun(LinkFuzzTarget target, Options options);
    ~LinkFuzzRun();
    LinkFuzzRun(const LinkFuzzRun&) = delete;
    LinkFuzzRun& operator=(const LinkFuzzRun&) = delete;

    // Starts the program and waits until it serves; false (with problem()) when it never did, which
    // is not a finding of the link: a window without a GL context, a port taken meanwhile.
    bool start();
    // Plays the sequence of the seed and asks for an answer; false on a finding.
    bool play(std::uint64_t sequenceSeed);
    // Sends the shutdown message; false when the program does not end normally.
    bool finish();

    const std::string& problem() const { return problemText; }
    // The finding, the end of the program's output and the steps of the run's last sequence.
    std::string report() const;
    // Every step the run sent, with the seed of its sequence.
    std::string listing() const;
    // The program's output as far as it is kept (its last 8 MiB).
    std::string output() const;

    const std::vector<std::uint64_t>& seedsPlayed() const { return seeds; }
    std::size_t stepsSent() const { return steps.size(); }
    std::size_t answers() const { return answered; }

private:
    class Connection;

    bool play(const LinkFuzzStep& step);
    bool send(Connection& connection, const std::vector<unsigned char>& bytes);
    bool sendInPieces(Connection& connection, const std::vector<unsigned char>& bytes);
    bool probe(bool listing);
    Connection& open(int index);
    void drainReplies();
    // Reads the program's output for a while; false on a finding.
    bool watch(std::chrono::milliseconds time);
    // The first line of a sanitizer's report in the output read since the last look, or nothing.
    std::string sanitizerReport();
    bool found(const std::string& what);
    void emptyWorkFolder() const;
    // Writes the deck where the program's save reads it, the local data folder of its work folder.
    bool saveDeck(const LinkFuzzDeck::Saved& saved) const;

    LinkFuzzTarget target;
    Options options;
    std::uint16_t port = 0;
    std::unique_ptr<test::VarloProcess> varlo;
    std::vector<std::unique_ptr<Connection>> connections;
    std::size_t scannedOutput = 0;
    std::string problemText;
    std::vector<std::uint64_t> seeds;
    std::vector<std::string> steps;
    std::size_t lastSequenceFirstStep = 0;
    std::size_t answered = 0;
};

} // namespace Kelm
