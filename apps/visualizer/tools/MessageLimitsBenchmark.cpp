// Times one editor message of each kind at the catalog's limits (messages/CatalogLimits.h): read from
// its frame as the network thread reads it, then handled by its live handler in the full airport
// scene (the terrain in glide-slope mode) with a ray sweep active, then one frame of the main loop.
// Prints per message the seconds of each step and the memory the process holds more afterwards.
//   varlo_message_benchmark [createwindow]   (1, the default, opens a window: run it under Xvfb)
#include "core/ManagerWindowing.h"
#include "gl/KelmGLRenderer.h"
#include "messages/CatalogLimits.h"
#include "messages/CatalogRegistrations.h"
#include "messages/NetMsgAddFlightPathSegment.h"
#include "messages/NetMsgAntGsElementPositions.h"
#include "messages/NetMsgAntLocElementPositions.h"
#include "messages/NetMsgAppendEditableWOPolyline.h"
#include "messages/NetMsgCreateRawWO.h"
#include "messages/NetMsgCreateRawWOPolyLine.h"
#include "messages/NetMsgIterationPositions.h"
#include "messages/NetMsgPravikRequestWOListingReply.h"
#include "messages/NetMsgSetPlaneTexture.h"
#include "messages/NetMsgSetSweepRaysReflectionLimit.h"
#include "messages/NetMsgSweepFlightPathReflections.h"
#include "messages/NetMsgUpdateEditableWO.h"
#include "messages/NetMsgUpdateInWorldScatterers.h"
#include "messages/NetMsgUpdateInWorldScatterersAndVORGroundPlanes.h"
#include "messages/NetMsgUpdateInWorldScatterersPolyline.h"
#include "messages/NetMsgVuGSInit.h"
#include "messages/NetMsgVuGSTerrain3D.h"
#include "net/ManagerSerializableNetMsgMap.h"
#include "net/NetMessengerStreamBuffer.h"
#include "net/NetMsgRegistrationList.h"
#include "view/GLViewVuTovk.h"
#include "tools/StdoutToFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;
using Kelm::CatalogLimits;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The second field of /proc/self/statm is the resident page count. It is multiplied by the page
// size and divided by 1048576, e.g. 25600 pages of 4096 bytes give 100 MiB. An unreadable file
// gives 0.
double residentMiB()
{
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// What the program prints goes to a file, as a log does.
class QuietStdout : public StdoutToFile
{
public:
    // For its lifetime, what is printed goes to /tmp/varlo_message_benchmark.log. Scopes around
    // startup, handling and teardown keep only the benchmark's table on the real stdout.
    QuietStdout() : StdoutToFile("/tmp/varlo_message_benchmark.log") {}
};

// Serialises the message and copies just the bytes written, which are what a frame of that message
// carries.
std::vector<unsigned char> payloadOf(const Kelm::NetMsg& msg)
{
    Kelm::NetMessengerStreamBuffer buf(true, 16384);
    msg.toStream(buf);
    return std::vector<unsigned char>(buf.getData(), buf.getData() + buf.getBytesProcessed());
}

// make builds a fresh message each time it is called, so only the case being timed is in memory.
struct Case
{
    std::string name;
    std::function<std::unique_ptr<Kelm::NetMsg>()> make;
};

// n plates of 1 m side, each its own scatterer or all in one, spread over a square.
std::vector<Kelm::PlateScatterer> plateSets(std::size_t scatterers, std::size_t platesEach)
{
    // Each plate is an upright 1 m square in the x-z plane, four xyz corners. k counts across
    // every scatterer, so no two plates overlap: plate 1001 sits at x = 202, y = -998.
    std::vector<Kelm::PlateScatterer> sets(scatterers);
    std::size_t k = 0;
    for (Kelm::PlateScatterer& s : sets)
        for (std::size_t p = 0; p < platesEach; ++p, ++k)
        {
            const float x = 200 + static_cast<float>(k % 1000) * 2;
            const float y = static_cast<float>(k / 1000) * 2 - 1000;
            s.corners.insert(s.corners.end(), {x, y, 0, x + 1, y, 0, x + 1, y, 1, x, y, 1});
        }
    return sets;
}

template <typename T>
std::unique_ptr<Kelm::NetMsg> platesMessage(std::vector<Kelm::PlateScatterer> sets)
{
    auto msg = std::make_unique<T>();
    msg->scatterers = std::move(sets);
    return msg;
}

// A cube of 120 m about the origin, each wall cut into square tiles; about `tiles` plates in all, as
// one scatterer each or all in one.
std::vector<Kelm::PlateScatterer> closedBox(std::size_t tiles, bool oneScatterer)
{
    // side = floor(sqrt(tiles / 6)), e.g. 6000 tiles give side 31, 6 × 961 = 5766 plates of 120/31
    // m. wall % 2 puts a wall at -60 or 60.
    std::vector<Kelm::PlateScatterer> sets(oneScatterer ? 1 : 0);
    const int side = static_cast<int>(std::sqrt(static_cast<double>(tiles) / 6));
    const float a = 60;
    const float step = 2 * a / static_cast<float>(side);
    for (int wall = 0; wall < 6; ++wall)
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j)
            {
                const float u0 = -a + static_cast<float>(i) * step;
                const float v0 = -a + static_cast<float>(j) * step;
                const float w = wall % 2 == 0 ? -a : a;
                std::vector<float> c = {u0, v0, w, u0 + step, v0, w, u0 + step, v0 + step, w, u0, v0 + step, w};
                // Walls across z, y and x: the fixed coordinate moves to its axis.
                for (std::size_t k = 0; k < c.size(); k += 3)
                    std::rotate(c.begin() + static_cast<long>(k), c.begin() + static_cast<long>(k) + 2 - wall / 2,
                                c.begin() + static_cast<long>(k) + 3);
                // With oneScatterer every tile goes into the single set; otherwise each tile
                // appends a set of its own.
                std::vector<float>& into = oneScatterer ? sets[0].corners : sets.emplace_back().corners;
                into.insert(into.end(), c.begin(), c.end());
            }
    return sets;
}

// Points in rows of 1000 at height 1: point 1234 is (234, 1, 1).
std::vector<float> lineOf(std::size_t points)
{
    std::vector<float> xyz;
    xyz.reserve(points * 3);
    for (std::size_t i = 0; i < points; ++i)
        xyz.insert(xyz.end(), {static_cast<float>(i % 1000), static_cast<float>(i / 1000), 1});
    return xyz;
}

// The cases run in this order against one view, so what each message leaves in the scene stays for
// the next. The reflection limit, for instance, is still at its most when the single-scatterer box
// is handled.
std::vector<Case> fullSceneCases()
{
    constexpr std::size_t objects = CatalogLimits::MaxObjects;
    constexpr std::size_t points = CatalogLimits::MaxPoints;
    constexpr std::size_t plates = CatalogLimits::MaxScattererPlates;
    std::vector<Case> cases;
    // Positions lie on a grid 200 wide with 10 m spacing at height 5. Arrows, discs and lines give
    // how many of each the group asks for.
    const auto markers = [](std::size_t positions, std::size_t arrows, std::size_t discs, std::size_t lines) {
        return [=] {
            auto msg = std::make_unique<Kelm::NetMsgIterationPositions>();
            Kelm::IterationGroup& group = msg->groups.emplace_back();
            for (std::size_t i = 0; i < positions; ++i)
                group.positions.emplace_back(static_cast<float>(i % 200) * 10, static_cast<float>(i / 200) * 10, 5);
            group.arrowAnglesDeg.assign(arrows, 45);
            group.discHeights.assign(discs, 10);
            group.lineHeights.assign(lines, 10);
            return msg;
        };
    };
    // A hostile editor's frames of 16 and 28 KB: refused as they are read.
    cases.push_back({"1000 positions of 1000 discs", markers(1000, 0, 1000, 0)});
    cases.push_back({"2000 positions of 1000 discs", markers(2000, 0, 1000, 0)});
    // MaxObjects boxes alone, then half as many with each kind of extra marker.
    cases.push_back({"iteration boxes", markers(objects, 0, 0, 0)});
    cases.push_back({"iteration boxes and arrows", markers(objects / 2, 1, 0, 0)});
    cases.push_back({"iteration boxes and discs", markers(objects / 2, 0, 1, 0)});
    cases.push_back({"iteration boxes and lines", markers(objects / 2, 0, 0, 1)});
    cases.push_back({"plate scatterers, one plate each",
                     [=] { return platesMessage<Kelm::NetMsgUpdateInWorldScatterers>(plateSets(plates, 1)); }});
    cases.push_back({"one plate scatterer of every plate",
                     [=] { return platesMessage<Kelm::NetMsgUpdateInWorldScatterers>(plateSets(1, plates)); }});
    cases.push_back({"plates with ground planes", [=] {
                         return platesMessage<Kelm::NetMsgUpdateInWorldScatterersAndVORGroundPlanes>(
                             plateSets(objects / 2, 1));
                     }});
    cases.push_back({"wire scatterers, one segment each", [=] {
                         auto msg = std::make_unique<Kelm::NetMsgUpdateInWorldScatterersPolyline>();
                         // MaxObjects wires, each one segment of two points.
                         msg->wires.assign(objects, {0, 0, 0, 10, 10, 10});
                         return msg;
                     }});
    cases.push_back({"one wire scatterer of every segment", [=] {
                         auto msg = std::make_unique<Kelm::NetMsgUpdateInWorldScatterersPolyline>();
                         msg->wires.push_back(lineOf(points));
                         return msg;
                     }});
    cases.push_back({"editable scatterer", [=] {
                         auto msg = std::make_unique<Kelm::NetMsgUpdateEditableWO>();
                         // points / 4 plates of four corners each. Every plate index is put in
                         // each of the four lists.
                         msg->corners = plateSets(1, points / 4)[0].corners;
                         for (auto* list : {&msg->addPlates, &msg->subPlates, &msg->skipPlates, &msg->selectedPlates})
                             for (std::uint32_t i = 0; i < points / 4; ++i)
                                 list->push_back(i);
                         return msg;
                     }});
    cases.push_back({"raw plates", [=] {
                         auto msg = std::make_unique<Kelm::NetMsgCreateRawWO>();
                         msg->floats = plateSets(1, points / 4)[0].corners;
                         return msg;
                     }});
    cases.push_back({"raw polyline", [=] {
                         auto msg = std::make_unique<Kelm::NetMsgCreateRawWOPolyLine>();
                         msg->floats = lineOf(points);
                         return msg;
                     }});
    cases.push_back({"editable polyline", [=] {
                         auto msg = std::make_unique<Kelm::NetMsgAppendEditableWOPolyline>();
                         msg->floats = lineOf(points);
                         return msg;
                     }});
    cases.push_back({"flight path ribbon", [=] {
                         auto msg = std::make_unique<Kelm::NetMsgAddFlightPathSegment>();
                         msg->floats = lineOf(points);
                         return msg;
                     }});
    cases.push_back({"localizer elements", [=] {
                         auto msg = std::make_unique<Kelm::NetMsgAntLocElementPositions>();
                         msg->courseElements = lineOf(objects / 2);
                         msg->clearanceElements = lineOf(objects / 2);
                         return msg;
                     }});
    cases.push_back({"glide-slope elements", [=] {
                         auto msg = std::make_unique<Kelm::NetMsgAntGsElementPositions>();
                         msg->courseElements = lineOf(objects / 2);
                         msg->clearanceElements = lineOf(objects / 2);
                         return msg;
                     }});
    cases.push_back({"listing reply names", [=] {
                         return std::make_unique<Kelm::NetMsgPravikRequestWOListingReply>(
                             std::vector<std::string>(objects, "Plate Scatterer Set 12345"));
                     }});
    // Four bytes per pixel, counted in std::size_t. 4095 × 4095 × 4 = 67,076,100 bytes and 8192 ×
    // 2047 × 4 = 67,076,096, both just under 64 MiB = 67,108,864.
    const auto picture = [](std::uint32_t width, std::uint32_t height) {
        return [=] {
            auto msg = std::make_unique<Kelm::NetMsgSetPlaneTexture>();
            msg->width = width;
            msg->height = height;
            msg->pixels.assign(std::size_t{width} * height * 4, 0x80);
            return msg;
        };
    };
    // The largest square and the widest picture a frame of 64 MiB holds.
    cases.push_back({"picture 4095 x 4095", picture(4095, 4095)});
    // The width is CatalogLimits::MaxPictureSide.
    cases.push_back({"picture 8192 x 2047", picture(static_cast<std::uint32_t>(CatalogLimits::MaxPictureSide), 2047)});
    // Rays bounce inside a closed box about the clearance array, its walls tiled by plates, until the
    // reflection limit stops them: every segment is traced against every plate.
    cases.push_back({"scatterers tiling a closed box, one plate each",
                     [=] { return platesMessage<Kelm::NetMsgUpdateInWorldScatterers>(closedBox(plates, false)); }});
    // Handled between the two box cases, so the single-scatterer box is traced with the limit at
    // MaxSweepReflections.
    cases.push_back({"most reflections in the box", [] {
                         auto msg = std::make_unique<Kelm::NetMsgSetSweepRaysReflectionLimit>();
                         msg->limit = static_cast<std::uint32_t>(CatalogLimits::MaxSweepReflections);
                         return msg;
                     }});
    cases.push_back({"one scatterer tiling the box, most reflections",
                     [=] { return platesMessage<Kelm::NetMsgUpdateInWorldScatterers>(closedBox(plates, true)); }});
    return cases;
}

// rows = floor(sqrt(MaxPoints)) and cols = MaxPoints / rows, so rows × cols never exceeds
// MaxPoints. Points lie 10 apart with heights (7r + 3c) % 50, from 0 to 49.
std::vector<Case> glideSlopeCases()
{
    return {{"terrain of the most points", [] {
                 auto msg = std::make_unique<Kelm::NetMsgVuGSTerrain3D>();
                 msg->rows = static_cast<std::uint32_t>(std::sqrt(static_cast<double>(CatalogLimits::MaxPoints)));
                 msg->cols = static_cast<std::uint32_t>(CatalogLimits::MaxPoints / msg->rows);
                 for (std::uint32_t r = 0; r < msg->rows; ++r)
                 {
                     auto& row = msg->terrain.emplace_back();
                     for (std::uint32_t c = 0; c < msg->cols; ++c)
                         row.emplace_back(static_cast<double>(c) * 10 - 5000, static_cast<double>(r) * 10 - 2000,
                                          static_cast<double>((r * 7 + c * 3) % 50));
                 }
                 return msg;
             }}};
}

// The world is always updated, but it is drawn only when a window exists, so createwindow=0 times
// the update alone.
void runFrame(Kelm::GLViewVuTovk& view)
{
    view.updateWorld();
    if (Kelm::ManagerWindowing::windowExists())
        view.getRenderer()->render(view.getCamera(), view.getWorldContainer());
}

// Each case is built and serialised in its own scope, so the built message is freed before the
// first memory reading. The memory difference then covers the message read, its handling and the
// next frame. A null from createInstance is reported as REFUSED and is not dispatched.
void timeCases(Kelm::GLViewVuTovk& view, const std::vector<Case>& cases)
{
    for (const Case& c : cases)
    {
        std::vector<unsigned char> payload;
        Kelm::NetMsgID id = 0;
        {
            const auto built = c.make();
            payload = payloadOf(*built);
            id = built->getNetMsgID();
        }
        const double before = residentMiB();
        double read = 0;
        double handled = 0;
        double frame = 0;
        bool refused = false;
        {
            const QuietStdout quiet;
            auto start = Clock::now();
            Kelm::NetMessengerStreamBuffer buf(payload.data(), static_cast<std::uint32_t>(payload.size()), false);
            std::unique_ptr<Kelm::NetMsg> msg = Kelm::ManagerSerializableNetMsgMap::createInstance(id, buf);
            read = secondsSince(start);
            refused = msg == nullptr;
            start = Clock::now();
            if (msg)
                (void)Kelm::ManagerSerializableNetMsgMap::dispatchNetMsg(msg);
            handled = secondsSince(start);
            start = Clock::now();
            runFrame(view);
            frame = secondsSince(start);
        }
        std::printf("%-40s %9.1f KiB  read %6.3f s  handled %6.3f s  next frame %6.3f s  +%7.1f MiB%s\n",
                    c.name.c_str(), static_cast<double>(payload.size()) / 1024, read, handled, frame,
                    residentMiB() - before, refused ? "  REFUSED" : "");
        std::fflush(stdout);
    }
}

// The listen port is 20000 + pid % 10000, e.g. pid 12345 listens on 22345, so benchmarks started
// together seldom pick the same port. The mode comes last.
std::vector<std::string> viewArgs(const std::string& window, const std::string& mode)
{
    return {"varlo_message_benchmark", "{createwindow=" + window + "}",
            "{sharedmultimediapath=" KELM_SOURCE_DIR "/engine/data/}",
            "{localmultimediapath=" KELM_SOURCE_DIR "/apps/visualizer/data/mm/}",
            "{NetServerListenPort=" + std::to_string(20000 + getpid() % 10000) + "}",
            "{showfps=0}", "{SDL_GL_MULTISAMPLESAMPLES=0}", mode};
}

} // namespace

// The first argument goes to createwindow, "1" when absent. The catalog's message classes are
// registered before any view exists, with their output sent to the log.
int main(int argc, char* argv[])
{
    const std::string window = argc > 1 ? argv[1] : "1";
    {
        const QuietStdout quiet;
        Kelm::registerNetMsgClasses(Kelm::catalogNetMsgRegistrations());
    }
    std::printf("One message at the catalog's limits: %llu objects, %llu points, %llu scatterer plates, %llu "
                "reflections, pictures of %llu pixels a side\n",
                static_cast<unsigned long long>(CatalogLimits::MaxObjects),
                static_cast<unsigned long long>(CatalogLimits::MaxPoints),
                static_cast<unsigned long long>(CatalogLimits::MaxScattererPlates),
                static_cast<unsigned long long>(CatalogLimits::MaxSweepReflections),
                static_cast<unsigned long long>(CatalogLimits::MaxPictureSide));
    // Two passes, the full scene with its cases and then glide-slope with the terrain case. Each
    // pass has a view of its own, destroyed before the next.
    for (const auto& [mode, cases] : {std::pair{std::string("{vutovk=1}"), fullSceneCases()},
                                      std::pair{std::string("{vugs=1}"), glideSlopeCases()}})
    {
        std::unique_ptr<Kelm::GLViewVuTovk> view;
        {
            const QuietStdout quiet;
            view.reset(Kelm::GLViewVuTovk::New(viewArgs(window, mode)));
            // The scene's models arrive, and a sweep is active, as in an editor session.
            for (int frame = 0; frame < 100; ++frame)
                runFrame(*view);
            // The sweep is started only when the scene has a clearance array.
            if (view->locClearanceArray != nullptr)
                view->sweepFlightPathReflections(30);
        }
        timeCases(*view, cases);
        const QuietStdout quiet;
        // The view is destroyed while output still goes to the log.
        view.reset();
    }
    return 0;
}
