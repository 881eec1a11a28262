/*
 * Drives one instance of the program through its network link. `start` launches it on a free
 * loopback port with GL version and view arguments and waits until its output shows it is serving.
 * `play(seed)` generates a sequence and runs each step on pooled connections, checking every reply
 * frame and watching the output for sanitizer reports or an exit after each step. A request at the
 * end of each sequence checks that the program still answers. `finish` sends the shutdown message
 * and expects exit status 0. Every finding goes through `found`, which records `problemText` and
 * returns false, so a false return from any step means stop.
 */
#include "tools/LinkFuzzRun.h"

#include "net/NetEditorClientTestSupport.h"
#include "net/NetMsgID.h"
#include "view/VarloProcessTestSupport.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace Kelm
{
namespace
{

using Bytes = std::vector<unsigned char>;
using Clock = std::chrono::steady_clock;

// Computed with the same function as the requests, so they compare directly with the type codes in
// frame headers.
constexpr std::uint32_t ListingReply = computeNetMsgID("NetMsgPravikRequestWOListingReply");
constexpr std::uint32_t VisibilityReply = computeNetMsgID("NetMsgReplyGetFlightPathVisibility");
constexpr std::uint32_t CreateWOReply = computeNetMsgID("NetMsgCreateWOReply");
// Past this a reply is no reply of the catalog: a listing of the most names a message may hold.
constexpr std::uint32_t LongestReplyBytes = 16u << 20;

// Only this much of the output is kept. `droppedOutput` counts what fell off, so scan positions
// can stay absolute.
constexpr std::size_t KeptOutputBytes = 8u << 20;

// Matched as substrings anywhere in new output. "terminate called" also catches a C++ exception
// that escaped.
constexpr std::array<const char*, 5> SanitizerReports{"ERROR: AddressSanitizer", "AddressSanitizer:DEADLYSIGNAL",
                                                      "ERROR: LeakSanitizer", ": runtime error: ",
                                                      "terminate called"};

// The caller must make sure four bytes exist at `at`.
std::uint32_t wordAt(const Bytes& bytes, std::size_t at)
{
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
           bytes[at + 3];
}

// What is wrong with one reply frame, or nothing.
std::string replyFault(std::uint32_t type, const Bytes& bytes, std::size_t payloadAt, std::uint32_t length)
{
    // A visibility reply must be exactly one u32 of 0 or 1. The length is checked before the word
    // is read.
    if (type == VisibilityReply)
    {
        if (length != 4 || wordAt(bytes, payloadAt) > 1)
            return "a visibility reply of " + std::to_string(length) + " bytes that is not 0 or 1";
        return "";
    }
    if (type == CreateWOReply)
        return length == 4 ? "" : "a world-object reply of " + std::to_string(length) + " bytes";
    if (type != ListingReply)
        return "a reply of type code " + std::to_string(type) + ", which is no reply of the link";
    if (length < 4)
        return "a listing reply of " + std::to_string(length) + " bytes, too short for its count";
    // The count's names, each ending in a NUL, fill the payload exactly.
    std::size_t at = payloadAt + 4;
    const std::size_t end = payloadAt + length;
    // Each name is ended by the next NUL within the payload. Payload 00 00 00 02 'a' 00 'b' 00
    // (length 8) reads two names and ends exactly at the end, so it is accepted. A count of 0
    // passes only with length 4.
    for (std::uint32_t name = wordAt(bytes, payloadAt); name > 0; --name)
    {
        const auto nul = std::find(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(end), 0);
        if (nul == bytes.begin() + static_cast<long>(end))
            return "a listing reply whose names do not fill its count";
        at = static_cast<std::size_t>(nul - bytes.begin()) + 1;
    }
    return at == end ? "" : "a listing reply with bytes after its names";
}

// Statuses above 128 are read as 128 plus a signal number: 134 becomes signal 6.
std::string statusText(int status)
{
    if (status > 128)
        return "was killed by signal " + std::to_string(status - 128) + " (" + strsignal(status - 128) + ")";
    return "exited with status " + std::to_string(status);
}

// Searches count+1 newlines back because the text usually ends in one. For "a\nb\nc\n" with count
// 2, the positions go 5, 3, 1, and the result is "b\nc\n".
std::string lastLines(const std::string& text, std::size_t count)
{
    std::size_t at = text.size();
    for (std::size_t n = 0; n <= count && at > 0; ++n)
        at = text.rfind('\n', at - 1);
    return at == std::string::npos ? text : text.substr(at + 1);
}

// "full" and any other view add no arguments.
std::vector<std::string> viewArguments(const std::string& view)
{
    if (view == "bare")
        return {"{vutovk=0}"};
    if (view == "glideslope")
        return {"{vutovk=0}", "{vugs=1}"};
    return {};
}

} // namespace

bool LinkFuzzTarget::valid() const
{
    return (glPath == "2.1" || glPath == "3.3") && (view == "full" || view == "bare" || view == "glideslope");
}

// One TCP connection to the program, written without waiting; its replies are read as they come and
// checked frame by frame.
class LinkFuzzRun::Connection
{
public:
    // `open` is set only here and cleared only by `close`. `drain` calls `close` when the peer has
    // gone.
    explicit Connection(std::uint16_t port) : client(test::EditorClient::Transport::TCP, port), open(client.connected())
    {
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool isOpen() const { return open; }

    // Bytes the system took without waiting: 0 when it takes none now, -1 when the connection is gone.
    long sendSome(const unsigned char* bytes, std::size_t size) { return client.sendSome(bytes, size); }

    // Reads what has arrived; what is wrong with a complete reply, or nothing.
    std::string drain()
    {
        // The program closed it, or it failed.
        if (open && !client.receiveArrived(replies))
            close(false);
        return takeReplies();
    }

    // The complete replies that have arrived, each checked.
    std::string takeReplies()
    {
        std::size_t at = 0;
        // Frames have an 8-byte header of type and length. An incomplete frame stays in `replies`
        // for the next read. On a fault the method returns before anything is erased.
        while (replies.size() - at >= 8)
        {
            const std::uint32_t type = wordAt(replies, at);
            const std::uint32_t length = wordAt(replies, at + 4);
            if (length > LongestReplyBytes)
                return "a reply header promising " + std::to_string(length) + " bytes";
            if (replies.size() - at - 8 < length)
                break;
            if (std::string fault = replyFault(type, replies, at + 8, length); !fault.empty())
                return fault;
            lastReplyType = type;
            ++repliesTaken;
            at += 8 + length;
        }
        // Erasing once, after the loop, keeps `at` valid while frames are parsed.
        replies.erase(replies.begin(), replies.begin() + static_cast<long>(at));
        return "";
    }

    // Calling it twice does nothing. `reset` chooses an abortive close over an orderly one.
    void close(bool reset)
    {
        if (!open)
            return;
        if (reset)
            client.reset();
        else
            client.close();
        open = false;
    }

    // `probe` reads these to see when a reply has come and of what type.
    std::size_t repliesTaken = 0;
    std::uint32_t lastReplyType = 0;

private:
    test::EditorClient client;
    bool open;
    Bytes replies;
};

// The pool has one slot for each connection index a sequence may use. Slots start empty and `open`
// fills them.
LinkFuzzRun::LinkFuzzRun(LinkFuzzTarget target, Options options)
    : target(std::move(target)), options(std::move(options)), connections(LinkFuzzSequence::Connections)
{
}

LinkFuzzRun::~LinkFuzzRun() = default;

// Up to three attempts, each on a freshly chosen port. The program counts as serving when its
// output has both ready lines and no failure line within 240 s. On success `scannedOutput` moves
// to the current end, so later scans look only at new output. After three failures `problemText`
// holds the last 30 lines.
bool LinkFuzzRun::start()
{
    constexpr auto StartLimit = std::chrono::seconds(240);
    const std::string failedToServe = "FAILED to start NetMessengerServer";
    for (int attempt = 1; attempt <= 3; ++attempt)
    {
        port = test::freeLoopbackPort();
        std::vector<std::string> arguments{"{glContextVersion=" + target.glPath + "}",
                                           "{NetServerListenPort=" + std::to_string(port) + "}",
                                           "{SDL_GL_MULTISAMPLESAMPLES=0}", "{width=640}", "{height=480}"};
        for (const std::string& argument : viewArguments(target.view))
            arguments.push_back(argument);
        varlo = std::make_unique<test::VarloProcess>(arguments, options.workFolder, options.varlo);
        varlo->keepOutputTail(KeptOutputBytes);
        if (!options.outputCopy.empty())
            varlo->copyOutputTo(options.outputCopy);
        const bool answered = varlo->readUntil(
            [&](const std::string& o) {
                return o.find(failedToServe) != std::string::npos ||
                       (o.find("Asynchronous NetMessenger Server Running...\n") != std::string::npos &&
                        o.find("Gonna init here...\n") != std::string::npos);
            },
            StartLimit);
        if (answered && varlo->output.find(failedToServe) == std::string::npos)
        {
            problemText.clear();
            scannedOutput = varlo->droppedOutput + varlo->output.size();
            return true;
        }
        problemText = "the program did not start to serve (" + target.name() + ", attempt " +
                      std::to_string(attempt) + "); its output ends:\n" + lastLines(varlo->output, 30);
        varlo.reset();
    }
    return false;
}

// Always returns false, so callers can write `return found(...)`. It waits up to 5 s for an exit,
// then reads 200 ms more, before recording the text.
bool LinkFuzzRun::found(const std::string& what)
{
    // A sanitizer's report and the stack after it take a moment to be printed.
    varlo->readUntil([&](const std::string&) { return varlo->endedStatus().has_value(); }, std::chrono::seconds(5));
    varlo->readUntil([](const std::string&) { return false; }, std::chrono::milliseconds(200));
    problemText = what;
    return false;
}

// A sanitizer report is checked before the exit status, so a crash with a report is listed by its
// report.
bool LinkFuzzRun::watch(std::chrono::milliseconds time)
{
    varlo->readUntil([](const std::string&) { return false; }, time);
    if (const std::string report = sanitizerReport(); !report.empty())
        return found("a sanitizer's report: " + report);
    if (const std::optional<int> status = varlo->endedStatus())
        return found("the program " + statusText(*status));
    return true;
}

std::string LinkFuzzRun::sanitizerReport()
{
    const std::string& output = varlo->output;
    // Turns the absolute scan position into an offset in the kept output. If the start of the
    // unscanned part has been dropped, the scan starts at 0.
    const std::size_t scanned = scannedOutput > varlo->droppedOutput ? scannedOutput - varlo->droppedOutput : 0;
    // A report's first line may have been cut by the last read.
    const std::size_t from = scanned > 64 ? scanned - 64 : 0;
    scannedOutput = varlo->droppedOutput + output.size();
    for (const char* report : SanitizerReports)
        if (const std::size_t at = output.find(report, from); at != std::string::npos)
        {
            const std::size_t lineStart = output.rfind('\n', at);
            const std::size_t begin = lineStart == std::string::npos ? 0 : lineStart + 1;
            return output.substr(begin, output.find('\n', at) - begin);
        }
    return "";
}

LinkFuzzRun::Connection& LinkFuzzRun::open(int index)
{
    // Creates the connection at `index`, or replaces it once closed. The index must be below the
    // pool size.
    std::unique_ptr<Connection>& connection = connections[static_cast<std::size_t>(index)];
    if (!connection || !connection->isOpen())
        connection = std::make_unique<Connection>(port);
    return *connection;
}

// Only the first fault is kept, so a later one does not overwrite the finding.
void LinkFuzzRun::drainReplies()
{
    for (const auto& connection : connections)
        if (connection && connection->isOpen())
            if (const std::string fault = connection->drain(); !fault.empty() && problemText.empty())
                problemText = "the program sent " + fault;
}

// A connection the program dropped is noted in the step's text and not treated as a finding. While
// the program takes no bytes, it watches for 5 ms and drains replies on every connection. A
// finding follows only when no byte has gone for `answerLimit`.
bool LinkFuzzRun::send(Connection& connection, const Bytes& bytes)
{
    auto lastProgress = Clock::now();
    for (std::size_t sent = 0; sent < bytes.size();)
    {
        const long n = connection.sendSome(bytes.data() + sent, bytes.size() - sent);
        if (n < 0)
        {
            // The program closed it: frames it refuses end their connection.
            steps.back() += " (the connection was gone)";
            connection.close(false);
            return true;
        }
        if (n > 0)
        {
            sent += static_cast<std::size_t>(n);
            lastProgress = Clock::now();
            continue;
        }
        // The program reads no more for the moment: it may be busy with what it has.
        if (!watch(std::chrono::milliseconds(5)))
            return false;
        drainReplies();
        if (Clock::now() - lastProgress > options.answerLimit)
            return found("the program read nothing more of a frame on a connection for " +
                         std::to_string(options.answerLimit.count()) + " s");
    }
    return true;
}

// About six pieces: 100 bytes give a step of 17, so five pieces of 17 and one of 15. Each piece is
// followed by a 2 ms watch. Sending stops early if the connection closes.
bool LinkFuzzRun::sendInPieces(Connection& connection, const Bytes& bytes)
{
    const std::size_t step = std::max<std::size_t>(1, (bytes.size() + 5) / 6);
    for (std::size_t at = 0; at < bytes.size() && connection.isOpen(); at += step)
    {
        if (!send(connection, Bytes(bytes.begin() + static_cast<long>(at),
                                    bytes.begin() + static_cast<long>(std::min(bytes.size(), at + step)))) ||
            !watch(std::chrono::milliseconds(2)))
            return false;
    }
    return true;
}

bool LinkFuzzRun::play(const LinkFuzzStep& step)
{
    using Action = LinkFuzzStep::Action;
    switch (step.action)
    {
    // The deck is written before its frame is sent, and the fall-through then sends that frame.
    case Action::Save:
        if (!saveDeck(step.deck))
            return found("the fuzzer could not save the deck in the program's folder");
        [[fallthrough]];
    case Action::Frame:
    case Action::SplitFrame:
    {
        Connection& connection = open(step.connection);
        if (!connection.isOpen())
            return watch(std::chrono::milliseconds(100)) && found("the program refused a new connection");
        if (!(step.action == Action::SplitFrame ? sendInPieces(connection, step.bytes) : send(connection, step.bytes)))
            return false;
        if (step.endsConnection)
            connection.close(false);
        return true;
    }
    case Action::Datagram:
    {
        // A fresh UDP client for each datagram. The result of the send is not checked.
        test::EditorClient datagrams(test::EditorClient::Transport::UDP, port);
        (void)datagrams.send(step.bytes);
        return true;
    }
    case Action::Close:
    case Action::Reset:
        // An index that was never opened has an empty slot and is skipped.
        if (const auto& connection = connections[static_cast<std::size_t>(step.connection)])
            connection->close(step.action == Action::Reset);
        return true;
    case Action::Pause:
        return watch(std::chrono::milliseconds(step.pauseMilliseconds));
    }
    return true;
}

// Uses its own connection, not one from the pool, so no earlier reply is counted. It waits for the
// first reply, then checks that reply's type against the request.
bool LinkFuzzRun::probe(bool listing)
{
    const std::uint32_t request =
        computeNetMsgID(listing ? "NetMsgPravikRequestWOListing" : "NetMsgGetFlightPathVisibility");
    const std::uint32_t expected = listing ? ListingReply : VisibilityReply;
    steps.push_back("probe: " + std::string(listing ? "listing" : "visibility") + " request on a new connection");
    Connection connection(port);
    if (!connection.isOpen())
        return watch(std::chrono::milliseconds(100)) && found("the program refused a new connection");
    if (!send(connection, test::frame(request)))
        return false;
    const auto deadline = Clock::now() + options.answerLimit;
    while (connection.repliesTaken == 0)
    {
        if (const std::string fault = connection.drain(); !fault.empty())
            return found("the program sent " + fault);
        if (connection.repliesTaken > 0)
            break;
        if (!connection.isOpen())
            return found("the program closed a connection that asked for an answer");
        if (!watch(std::chrono::milliseconds(5)))
            return false;
        // Pooled connections are drained while waiting too, so their faults are still seen.
        drainReplies();
        if (Clock::now() > deadline)
            return found("the program did not answer a request within " +
                         std::to_string(options.answerLimit.count()) + " s");
    }
    if (connection.lastReplyType != expected)
        return found("the program answered a request with a reply of type code " +
                     std::to_string(connection.lastReplyType));
    ++answered;
    return true;
}

// `lastSequenceFirstStep` marks where this sequence's steps begin, for `report`. Each step gets a
// 1 ms watch and a drain, and a reply fault recorded by `drainReplies` becomes a finding. Even
// seeds probe with a listing request, odd ones with a visibility request.
bool LinkFuzzRun::play(std::uint64_t sequenceSeed)
{
    seeds.push_back(sequenceSeed);
    lastSequenceFirstStep = steps.size();
    char seedText[24];
    std::snprintf(seedText, sizeof seedText, "%" PRIu64, sequenceSeed);
    steps.push_back("sequence " + std::string(seedText));
    const std::vector<LinkFuzzStep> sequence = LinkFuzzSequence::generate(sequenceSeed);
    for (const LinkFuzzStep& step : sequence)
    {
        steps.push_back(step.text);
        if (!play(step) || !watch(std::chrono::milliseconds(1)))
            return false;
        drainReplies();
        if (!problemText.empty())
            return found(problemText);
    }
    if (!probe(sequenceSeed % 2 == 0))
        return false;
    emptyWorkFolder();
    return true;
}

// Clears every pooled connection first. The shutdown frame must be taken whole by a single
// `sendSome`. A `waitForExit` result of -1 means no exit within `answerLimit`.
bool LinkFuzzRun::finish()
{
    for (auto& connection : connections)
        connection.reset();
    steps.push_back("end: NetMsgShutdownInstance on a new connection");
    Connection connection(port);
    const Bytes shutdown = test::frame(computeNetMsgID("NetMsgShutdownInstance"));
    if (!connection.isOpen() || connection.sendSome(shutdown.data(), shutdown.size()) != static_cast<long>(shutdown.size()))
        return watch(std::chrono::milliseconds(100)) && found("the program took no shutdown message");
    const int status = varlo->waitForExit(options.answerLimit);
    if (const std::string report = sanitizerReport(); !report.empty())
        return found("a sanitizer's report: " + report);
    if (status == -1)
        return found("the program did not end within " + std::to_string(options.answerLimit.count()) +
                     " s of the shutdown message");
    return status == 0 || found("the program " + statusText(status) + " after the shutdown message");
}

// Lists only the steps of the last sequence, together with the last 80 lines of output.
std::string LinkFuzzRun::report() const
{
    std::ostringstream text;
    text << "FINDING (" << target.name() << "): " << problemText << "\n";
    if (varlo)
        text << "--- the program's output ends:\n" << lastLines(varlo->output, 80);
    text << "--- the steps of its last sequence:\n";
    for (std::size_t i = lastSequenceFirstStep; i < steps.size(); ++i)
        text << "  " << steps[i] << "\n";
    return text.str();
}

std::string LinkFuzzRun::listing() const
{
    std::ostringstream text;
    text << "# " << target.name() << ": every step, sequence by sequence\n";
    for (const std::string& step : steps)
        text << step << "\n";
    return text.str();
}

std::string LinkFuzzRun::output() const { return varlo ? varlo->output : ""; }

// Reads the template from the source tree and writes the deck as mm/temp.dat in the work folder.
// It returns false if the template was empty or the write failed.
bool LinkFuzzRun::saveDeck(const LinkFuzzDeck::Saved& saved) const
{
    std::ifstream in(KELM_SOURCE_DIR "/apps/visualizer/data/mm/temp.dat", std::ios::binary);
    const std::string templateDeck((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream out(std::filesystem::path(options.workFolder) / "mm" / "temp.dat", std::ios::binary | std::ios::trunc);
    out << LinkFuzzDeck::deck(templateDeck, saved);
    return !templateDeck.empty() && out.good();
}

// Keeps only kelm.conf and the mm folder, and ignores errors, so files one sequence leaves behind
// do not reach the next.
void LinkFuzzRun::emptyWorkFolder() const
{
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(options.workFolder, ignored))
        if (entry.path().filename() != "kelm.conf" && entry.path().filename() != "mm")
            std::filesystem::remove_all(entry.path(), ignored);
}

} // namespace Kelm
