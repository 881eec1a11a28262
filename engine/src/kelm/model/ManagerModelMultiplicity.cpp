#include "model/ManagerModelMultiplicity.h"

#include "core/KelmUtils.h"
#include "model/ModelDataShared.h"
#include "model/ModelLoadWorkers.h"
#include "model/ModelMesh.h"
#include "model/ModelMeshDataShared.h"
#include "model/ModelParserAssimp.h"
#include "model/ModelParserOBJ.h"
#include "model/ModelParserVRML.h"
#include "model/SkinDefaults.h"

#include <GL/glew.h>
#include <fmt/core.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>

namespace Kelm
{

// One first load in flight, shared by the main thread and the loading thread that parses it.
struct ManagerModelMultiplicity::PendingLoad
{
    ModelDataSharedID key;
    // As the caller wrote it.
    std::string path;
    // Main thread only.
    Request request;
    std::shared_ptr<std::atomic<bool>> stop;
    // What new skins start from, taken from the engine that asked: read by the loading thread while
    // it parses, let go by the main thread with the result. Its textures may outlive their engine's
    // managers, and their GL deletion must run where the context is current.
    std::shared_ptr<const SkinDefaults> defaults;

    // Guards what the loading thread hands over.
    std::mutex mutex;
    bool finished = false;
    ModelDataShared* result = nullptr;

    PendingLoad() = default;
    PendingLoad(const PendingLoad&) = delete;
    PendingLoad& operator=(const PendingLoad&) = delete;
    // Only a load left at process exit still holds a result here.
    ~PendingLoad() { destroyMaster(result); }
};

namespace
{

std::unique_ptr<ManagerModelMultiplicity> instance;
// Buffer objects are assumed until a manager has looked at the context.
std::atomic<bool> usingVBOs{true};

bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string absolutePath(const std::string& path)
{
    std::error_code error;
    const auto absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

std::string withForwardSlashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// One reader's attempt; an exception it raises (memory exhausted, for one) refuses the file.
ModelDataShared* parseWith(ModelParser& parser, const std::atomic<bool>* stop)
{
    parser.setStopRequest(stop);
    try
    {
        return parser.parse();
    }
    catch (const std::exception& e)
    {
        fmt::print("ERROR: reading '{:s}' failed: {:s}\n", parser.getFilePath(), e.what());
        return nullptr;
    }
}

bool isStopped(const std::atomic<bool>* stop) { return stop != nullptr && stop->load(); }

} // namespace

ManagerModelMultiplicity::ManagerModelMultiplicity()
{
    std::cout << "ManagerModelMultiplicity::ManagerModelMultiplicity...\n";
    // The client-array entry points belong to every GL library; the buffer ones come from the loader.
    const bool buffers = glGenBuffers != nullptr && glBindBuffer != nullptr && glBufferData != nullptr;
    if (buffers)
        std::cout << "Your graphics card supports VBOs...\n";
    else
        std::cout << "NO SUPPORT for Server-side Vertex Buffer Objects (VBOs)...\nUsing Client-side Vertex Arrays "
                     "(VAs)...\n";
    usingVBOs = buffers;
}

ManagerModelMultiplicity::~ManagerModelMultiplicity()
{
    std::cout << "ManagerModelMultiplicity::~ManagerModelMultiplicity...\n";
    if (!shutDown)
        shutdown_impl(true);
}

ManagerModelMultiplicity& ManagerModelMultiplicity::get()
{
    if (instance == nullptr)
        instance.reset(new ManagerModelMultiplicity());
    return *instance;
}

ManagerModelMultiplicity* ManagerModelMultiplicity::existing() { return instance.get(); }

void ManagerModelMultiplicity::init()
{
    if (instance != nullptr && !instance->shutDown)
        return;
    // Loads an earlier run abandoned are released by this run's main-thread passes once they finish.
    std::vector<std::shared_ptr<PendingLoad>> abandoned;
    if (instance != nullptr)
        abandoned.swap(instance->abandonedLoads);
    instance.reset();
    instance.reset(new ManagerModelMultiplicity());
    instance->abandonedLoads = std::move(abandoned);
}

bool ManagerModelMultiplicity::isUsingVBOs() { return usingVBOs; }

std::weak_ptr<GeometryBufferArena>
ManagerModelMultiplicity::geometryArena(const GeometryBufferArena::AttributeSet& attributes)
{
    // Large enough that a scene's small geometries share a few chunks, small enough that an
    // attribute set in use costs a few megabytes.
    constexpr std::size_t ChunkVertices = 65536;
    constexpr std::size_t ChunkIndexBytes = 512 * 1024;
    ManagerModelMultiplicity* manager = existing();
    if (manager == nullptr || manager->shutDown)
        return {};
    auto& arena = manager->geometryArenas[attributes];
    // A window made anew without a shutdown of this manager leaves arenas of a context that is gone.
    if (arena == nullptr || !arena->isOfCurrentContext())
        arena = std::make_shared<GeometryBufferArena>(attributes, ChunkVertices, ChunkIndexBytes);
    return arena;
}

void ManagerModelMultiplicity::loadModelDataSharedAsync(ModelDataShared** place, const std::string& path,
                                                        const Vector& scale, const MESH_SHADING_TYPE& shading,
                                                        std::function<void()> onLoaded)
{
    get().loadModelDataSharedAsync_impl(place, path, scale, shading, std::move(onLoaded));
}

void ManagerModelMultiplicity::loadModelDataSharedAsync_impl(ModelDataShared** place, const std::string& path,
                                                             const Vector& scale, MESH_SHADING_TYPE shading,
                                                             std::function<void()> onLoaded)
{
    const ModelDataSharedID key(withForwardSlashes(path), scale);
    const auto [entry, inserted] = masters.try_emplace(key);
    if (!inserted)
    {
        fmt::print("{:s}: You are async loading a model\nthat is already asynchronously pending OR fully "
                   "loaded...\nLambda invocation will occur after 1st instance completes\nloading OR on next call to "
                   "GLView::updateWorld()...\n",
                   sourceLocationToString());
        waitingDuplicates.push_back({entry->first, {place, std::move(onLoaded)}});
        return;
    }
    auto load = std::make_shared<PendingLoad>();
    load->key = key;
    load->path = path;
    load->request = {place, std::move(onLoaded)};
    load->defaults = SkinDefaults::ofRunningEngine();
    // The reader gets the path as the caller wrote it.
    load->stop = ModelLoadWorkers::start([load, path, scale, shading](const std::atomic<bool>& stop) {
        getModelDataSharedFromFileAsync_impl(load, path, scale, shading, stop);
    });
    const std::lock_guard lock(pendingLoadsMutex);
    pendingLoads.push_back(std::move(load));
}

// Loading thread: touches nothing of the manager but the load it was given, and lets go of nothing
// that holds textures: the main thread releases the result, whether it is used or abandoned.
void ManagerModelMultiplicity::getModelDataSharedFromFileAsync_impl(const std::shared_ptr<PendingLoad>& load,
                                                                    const std::string& path, const Vector& scale,
                                                                    MESH_SHADING_TYPE shading,
                                                                    const std::atomic<bool>& stop)
{
    ModelDataShared* data = nullptr;
    {
        const SkinDefaults::Scope scope(*load->defaults);
        data = parseModelFile(path, scale, shading, &stop);
    }
    const std::lock_guard lock(load->mutex);
    load->result = data;
    load->finished = true;
}

int ManagerModelMultiplicity::completeAsyncLoads() { return get().completeAsyncLoads_impl(); }

int ManagerModelMultiplicity::completeAsyncLoads_impl()
{
    releaseFinishedAbandonedLoads();
    std::vector<std::shared_ptr<PendingLoad>> ready;
    {
        const std::lock_guard lock(pendingLoadsMutex);
        const auto stillParsing = std::stable_partition(pendingLoads.begin(), pendingLoads.end(), [](const auto& load) {
            const std::lock_guard loadLock(load->mutex);
            return load->finished;
        });
        std::move(pendingLoads.begin(), stillParsing, std::back_inserter(ready));
        pendingLoads.erase(pendingLoads.begin(), stillParsing);
    }
    int completedFirst = 0;
    int waiting = 0;
    completing = ready;
    for (const auto& load : ready)
    {
        if (!completeFirstLoad(*load))
            continue;
        ++completedFirst;
        waiting += runDuplicatesOf(load->key);
        const auto entry = masters.find(load->key);
        // Every requester withdrew: nobody holds an instance of the file.
        if (entry != masters.end() && entry->second.count == 0)
        {
            ModelDataShared* master = entry->second.master;
            masters.erase(entry);
            destroyMaster(master);
        }
    }
    completing.clear();
    const int late = runLateDuplicates();
    const int total = completedFirst + waiting + late;
    if (total != 0)
        fmt::print("Completed loading {:d} models:\n just finished on GPU (ready): {:d}\n "
                   "duplicates_waiting_first_MDS {:d}\n duplicates_long_after_first_MDS_was_completed {:d}\n",
                   total, completedFirst, waiting, late);
    return total;
}

bool ManagerModelMultiplicity::completeFirstLoad(PendingLoad& load)
{
    ModelDataShared* data = nullptr;
    // Let go here, on the main thread, when this completion ends.
    std::shared_ptr<const SkinDefaults> defaults;
    {
        const std::lock_guard lock(load.mutex);
        data = std::exchange(load.result, nullptr);
        defaults = std::move(load.defaults);
    }
    const auto entry = masters.find(load.key);
    if (entry == masters.end())
    {
        fmt::print("{:s}: ERROR: async loading is done but main thread couldn't find the entry of '{:s}'\n",
                   sourceLocationToString(), load.key.getPath());
        std::fflush(stdout);
        std::abort();
    }
    if (data == nullptr && entry->second.master == nullptr)
    {
        // No reader accepted the file: its requesters stay without data, and a later request reads it
        // again. Said here rather than on the loading thread, so that it takes its place in the frame's
        // output.
        fmt::print("{:s}: ManagerModelMultiplicity Failed to load file '{:s}'...\n   For reference, the absolute "
                   "model path requested was:\n'{:s}'\n",
                   sourceLocationToString(), load.path, absolutePath(load.path));
        masters.erase(entry);
        std::erase_if(waitingDuplicates, [&](const WaitingDuplicate& d) { return !(d.key < load.key || load.key < d.key); });
        return false;
    }
    if (entry->second.master != nullptr)
        destroyMaster(data); // a blocking load of the same file got there first
    else
    {
        data->runMainThreadStep();
        sendModelDataSharedToGPU(data);
        entry->second.master = data;
        ModelDataSharedID id = entry->first;
        id.setCount(entry->second.count);
        data->setModelDataSharedID(id);
    }
    handOutInstance(entry, load.request);
    fmt::print("Async ID count of {:s} is {:d}...\n", entry->first.getPath(), entry->second.count);
    const ModelDataShared& master = *entry->second.master;
    fmt::print("Should have just fully loaded {:s} - {:s}...\n", master.getModelDataSharedID().getPath(),
               master.getMeshes().empty() ? std::string("(no meshes)") : master.getMeshes().front()->getName());
    return true;
}

void ManagerModelMultiplicity::handOutInstance(std::map<ModelDataSharedID, Entry>::iterator entry, Request& request)
{
    if (request.place == nullptr)
        return;
    *request.place = new ModelDataShared(*entry->second.master);
    // Counted before the callable runs: it may delete other requesters, whose withdrawal must see
    // this instance.
    entry->second.count += 1;
    request.onLoaded();
}

void ManagerModelMultiplicity::completeDuplicate(WaitingDuplicate& duplicate)
{
    const auto entry = masters.find(duplicate.key);
    if (entry == masters.end() || entry->second.master == nullptr)
    {
        fmt::print("{:s}: ERROR: async loading is done but main thread couldn't find duplicate MDS of '{:s}'\n",
                   sourceLocationToString(), duplicate.key.getPath());
        std::fflush(stdout);
        std::abort();
    }
    handOutInstance(entry, duplicate.request);
    fmt::print("Async -> Converged: ID count of {:s} is {:d}\n", entry->first.getPath(), entry->second.count);
}

// One at a time, each taken out of the list just before it runs, so that a callable that destroys
// another waiting model withdraws that one's request in time.
int ManagerModelMultiplicity::runDuplicatesOf(const ModelDataSharedID& key)
{
    int ran = 0;
    for (;;)
    {
        const auto next = std::find_if(waitingDuplicates.begin(), waitingDuplicates.end(),
                                       [&](const WaitingDuplicate& d) { return !(d.key < key || key < d.key); });
        if (next == waitingDuplicates.end())
            return ran;
        WaitingDuplicate duplicate = std::move(*next);
        waitingDuplicates.erase(next);
        completeDuplicate(duplicate);
        ++ran;
    }
}

bool ManagerModelMultiplicity::hasDuplicatesWaitingFor(const ModelDataSharedID& key) const
{
    return std::any_of(waitingDuplicates.begin(), waitingDuplicates.end(),
                       [&](const WaitingDuplicate& d) { return !(d.key < key || key < d.key); });
}

// Duplicates of files that had finished loading when they were asked for, in request order; one whose
// file is still loading holds back those behind it.
int ManagerModelMultiplicity::runLateDuplicates()
{
    int late = 0;
    while (!waitingDuplicates.empty())
    {
        const ModelDataSharedID key = waitingDuplicates.front().key;
        const auto entry = masters.find(key);
        if (entry == masters.end())
        {
            fmt::print("{:s}: ERROR: Expected to load an MDS long after the first instance had already "
                       "completed.\nHowever, the ModelDataSharedID is not in the Multiplicity's map {:s}...\nHasta la "
                       "vista...\n",
                       sourceLocationToString(), key.getPath());
            std::fflush(stdout);
            std::abort();
        }
        const ModelDataShared* master = entry->second.master;
        if (master == nullptr)
            break;
        const bool onGPU = std::all_of(master->getMeshes().begin(), master->getMeshes().end(), [](ModelMesh* mesh) {
            const ModelMeshSkin& skin = mesh->getSkin();
            return mesh->getMeshDataShared()->hasRenderData(skin.getMeshShadingType(), skin.getGLPrimType());
        });
        if (!onGPU)
            break;
        std::cout << "A fully loaded MDS is ready for its completion handlers *long after* the first MDS instance "
                     "has been loaded...\nGoing to complete now...\n";
        late += runDuplicatesOf(key);
    }
    return late;
}

void ManagerModelMultiplicity::sendModelDataSharedToGPU(ModelDataShared* data)
{
    for (ModelMesh* mesh : data->getMeshes())
    {
        const ModelMeshSkin& skin = mesh->getSkin();
        ModelMeshDataShared* meshData = mesh->getMeshDataShared();
        if (!meshData->hasRenderData(skin.getMeshShadingType(), skin.getGLPrimType()) &&
            !meshData->buildRenderData(skin.getMeshShadingType(), skin.getGLPrimType(), MESH_RENDER_TYPE::mrtVBO))
            fmt::print("{:s}: WARNING: Failed to send ModelMeshRenderData to GPU...\n", sourceLocationToString());
    }
    data->onAllContainedMeshesHaveBeenSentServerSide();
}

void ManagerModelMultiplicity::getModelDataSharedFromFile(ModelDataShared** place, const std::string& path,
                                                          const Vector& scale, const MESH_SHADING_TYPE& shading)
{
    get().getModelDataSharedFromFile_impl(place, path, scale, shading);
}

void ManagerModelMultiplicity::getModelDataSharedFromFile_impl(ModelDataShared** place, const std::string& path,
                                                               const Vector& scale, MESH_SHADING_TYPE shading)
{
    const std::string normalised = withForwardSlashes(path);
    const auto [entry, inserted] = masters.try_emplace(ModelDataSharedID(normalised, scale));
    // A file whose asynchronous first load is still parsing is read again here; that load then gives
    // its requester an instance of this master.
    if (entry->second.master == nullptr)
    {
        ModelDataShared* master = parseModelFile(normalised, scale, shading);
        if (master == nullptr)
        {
            fmt::print("{:s}: ManagerModelMultiplicity Failed to load file '{:s}'...\n   For reference, the absolute "
                       "path requested is:\n'{:s}'\n",
                       sourceLocationToString(), normalised, absolutePath(normalised));
            if (inserted)
                masters.erase(entry);
            return;
        }
        master->runMainThreadStep();
        sendModelDataSharedToGPU(master);
        entry->second.master = master;
        ModelDataSharedID id = entry->first;
        id.setCount(entry->second.count);
        master->setModelDataSharedID(id);
    }
    *place = new ModelDataShared(*entry->second.master);
    entry->second.count += 1;
    std::cout << "ID count of " << entry->first.getPath() << " is " << entry->second.count << "\n";
}

ModelDataShared* ManagerModelMultiplicity::parseModelFile(const std::string& path, const Vector& scale,
                                                          MESH_SHADING_TYPE shading, const std::atomic<bool>* stop)
{
    const std::string lower = lowerCase(path);
    if (endsWith(lower, ".wrl"))
    {
        ModelParserVRML vrml(path, scale, shading);
        if (ModelDataShared* data = parseWith(vrml, stop); data != nullptr)
            return data;
    }
    if (isStopped(stop))
        return nullptr;
    ModelParserAssimp assimp(path, scale, shading);
    if (ModelDataShared* data = parseWith(assimp, stop); data != nullptr)
        return data;
    if (isStopped(stop))
        return nullptr;
    std::cout << "ASSIMP failed to import " << path << "...\n";
    if (endsWith(lower, ".3ds") || !endsWith(lower, ".obj"))
        return nullptr;
    ModelParserOBJ obj(path, scale, shading);
    return parseWith(obj, stop);
}

void ManagerModelMultiplicity::releaseModelDataSharedID(const ModelDataSharedID& id)
{
    // Masters and data built in code have no identity in the map, nor has the model of an abandoned
    // load, which must not reach the manager of a later run.
    if (id.getPath().empty())
        return;
    if (ManagerModelMultiplicity* manager = existing())
        manager->releaseModelDataSharedID_impl(id);
}

void ManagerModelMultiplicity::releaseModelDataSharedID_impl(const ModelDataSharedID& id)
{
    const auto entry = masters.find(id);
    if (entry == masters.end())
        return;
    entry->second.count -= 1;
    // Duplicates still waiting for the file keep its master for their instances.
    if (entry->second.count > 0 || hasDuplicatesWaitingFor(entry->first))
        return;
    ModelDataShared* master = entry->second.master;
    masters.erase(entry);
    destroyMaster(master);
}

void ManagerModelMultiplicity::withdrawRequests(ModelDataShared** place)
{
    ManagerModelMultiplicity* manager = existing();
    if (manager == nullptr || place == nullptr)
        return;
    {
        const std::lock_guard lock(manager->pendingLoadsMutex);
        for (const auto* loads : {&manager->pendingLoads, &manager->completing})
            for (const auto& load : *loads)
                if (load->request.place == place)
                    load->request = {};
    }
    std::vector<ModelDataSharedID> keys;
    std::erase_if(manager->waitingDuplicates, [&](const WaitingDuplicate& d) {
        if (d.request.place != place)
            return false;
        keys.push_back(d.key);
        return true;
    });
    // A loaded file whose last instance went while this request waited was kept for it alone.
    for (const ModelDataSharedID& key : keys)
    {
        const auto entry = manager->masters.find(key);
        if (entry != manager->masters.end() && entry->second.master != nullptr && entry->second.count == 0 &&
            !manager->hasDuplicatesWaitingFor(key))
        {
            ModelDataShared* master = entry->second.master;
            manager->masters.erase(entry);
            destroyMaster(master);
        }
    }
}

void ManagerModelMultiplicity::shutdown()
{
    if (ManagerModelMultiplicity* manager = existing())
        manager->shutdown_impl(false);
}

void ManagerModelMultiplicity::shutdown_impl(bool quiet)
{
    std::map<ModelDataSharedID, Entry> taken;
    taken.swap(masters);
    bool warned = quiet;
    for (auto& [key, entry] : taken)
    {
        if (entry.master != nullptr)
        {
            destroyMaster(entry.master);
            continue;
        }
        if (!warned)
            fmt::print("{:s}: WARNING: User exited *BEFORE* all async model loading was done. Intentionally leaking "
                       "pending async loading for OS to cleanup...\n",
                       sourceLocationToString());
        warned = true;
    }
    abandonPendingLoads();
    releaseFinishedAbandonedLoads();
    waitingDuplicates.clear();
    geometryArenas.clear();
    ModelMesh::releaseNormalsSkin();
    // The decision was about this run's context: the next one is assumed to have them until looked at.
    usingVBOs = true;
    shutDown = true;
}

// A load already parsed is dropped at once. One still parsing is asked to stop and kept until its
// thread has finished with it: what it holds is released on the main thread, by a later pass of the
// pump or the next shutdown.
void ManagerModelMultiplicity::abandonPendingLoads()
{
    std::vector<std::shared_ptr<PendingLoad>> abandoned;
    {
        const std::lock_guard lock(pendingLoadsMutex);
        abandoned.swap(pendingLoads);
    }
    for (const auto& load : abandoned)
    {
        load->request = {};
        load->stop->store(true);
        if (!releaseIfFinished(*load))
            abandonedLoads.push_back(load);
    }
}

void ManagerModelMultiplicity::releaseFinishedAbandonedLoads()
{
    std::erase_if(abandonedLoads, [](const std::shared_ptr<PendingLoad>& load) {
        if (!releaseIfFinished(*load))
            return false;
        fmt::print("ManagerModelMultiplicity dropped the load of '{:s}' that its engine abandoned...\n", load->path);
        return true;
    });
}

bool ManagerModelMultiplicity::releaseIfFinished(PendingLoad& load)
{
    ModelDataShared* result = nullptr;
    std::shared_ptr<const SkinDefaults> defaults;
    {
        const std::lock_guard lock(load.mutex);
        if (!load.finished)
            return false;
        result = std::exchange(load.result, nullptr);
        defaults = std::move(load.defaults);
    }
    destroyMaster(result);
    return true;
}

void ManagerModelMultiplicity::destroyMaster(ModelDataShared* master)
{
    if (master == nullptr)
        return;
    for (ModelMesh* mesh : master->getMeshes())
        delete mesh->getMeshDataShared();
    delete master;
}

} // namespace Kelm
