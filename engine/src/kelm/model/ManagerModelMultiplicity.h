#pragma once

#include "gl/GeometryBufferArena.h"
#include "math/VectorT.h"
#include "model/MESH_SHADING_TYPE.h"
#include "model/ModelDataSharedID.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Kelm
{

class ModelDataShared;

// Keeps one master copy of every loaded model file per load scale, parses each file once on a loading
// thread, sends it to the GPU on the main thread and hands every requester its own instance, counting
// them; the last instance released destroys the master. A file that no reader accepts ends nothing:
// its requesters stay without data.
class ManagerModelMultiplicity
{
public:
    ~ManagerModelMultiplicity();
    ManagerModelMultiplicity(const ManagerModelMultiplicity&) = delete;
    ManagerModelMultiplicity& operator=(const ManagerModelMultiplicity&) = delete;

    // Starts the manager afresh for an engine run.
    static void init();
    // Settled by the manager of the current run, assumed true outside a run; safe from loading threads.
    static bool isUsingVBOs();
    // Returns at once. On a later frame, on the main thread, the place receives a new instance and
    // then onLoaded runs.
    static void loadModelDataSharedAsync(ModelDataShared** place, const std::string& path, const Vector& scale,
                                         const MESH_SHADING_TYPE& shading, std::function<void()> onLoaded);
    // The place holds a new instance when this returns, unless no reader accepts the file.
    static void getModelDataSharedFromFile(ModelDataShared** place, const std::string& path, const Vector& scale,
                                           const MESH_SHADING_TYPE& shading);
    // Main thread, once a frame: completes the loads whose parsing is done; returns how many requests
    // it completed.
    static int completeAsyncLoads();
    // Render data on the GPU for every mesh's current skin.
    static void sendModelDataSharedToGPU(ModelDataShared* data);
    // Every instance's destructor releases it; a default identity releases nothing.
    static void releaseModelDataSharedID(const ModelDataSharedID& id);
    // Forgets every request that would write into the place: it is never written and its callable never
    // runs. A model withdraws its requests when it is destroyed.
    static void withdrawRequests(ModelDataShared** place);
    // Destroys the masters; loads still parsing are abandoned without waiting for them.
    static void shutdown();
    // Main thread: the buffers that indexed geometries with these attributes share in this run. Empty
    // before init and after shutdown; a geometry then keeps buffers of its own.
    static std::weak_ptr<GeometryBufferArena> geometryArena(const GeometryBufferArena::AttributeSet& attributes);

    // The reader chosen by the extension: ".wrl" tries VRML then Assimp, ".obj" Assimp then the own
    // reader, anything else Assimp alone. Null when none accepts the file or the stop is requested.
    static ModelDataShared* parseModelFile(const std::string& path, const Vector& scale, MESH_SHADING_TYPE shading,
                                           const std::atomic<bool>* stop = nullptr);

private:
    struct Request
    {
        ModelDataShared** place = nullptr;
        std::function<void()> onLoaded;
    };
    struct Entry
    {
        ModelDataShared* master = nullptr;
        int count = 0;
    };
    struct WaitingDuplicate
    {
        ModelDataSharedID key;
        Request request;
    };
    struct PendingLoad;

    ManagerModelMultiplicity();
    static ManagerModelMultiplicity& get();
    static ManagerModelMultiplicity* existing();

    void loadModelDataSharedAsync_impl(ModelDataShared** place, const std::string& path, const Vector& scale,
                                       MESH_SHADING_TYPE shading, std::function<void()> onLoaded);
    static void getModelDataSharedFromFileAsync_impl(const std::shared_ptr<PendingLoad>& load, const std::string& path,
                                                     const Vector& scale, MESH_SHADING_TYPE shading,
                                                     const std::atomic<bool>& stop);
    void getModelDataSharedFromFile_impl(ModelDataShared** place, const std::string& path, const Vector& scale,
                                         MESH_SHADING_TYPE shading);
    int completeAsyncLoads_impl();
    // The first load's completion; false when its file could not be read.
    bool completeFirstLoad(PendingLoad& load);
    void completeDuplicate(WaitingDuplicate& duplicate);
    // Runs and removes every duplicate waiting for the key; returns how many ran.
    int runDuplicatesOf(const ModelDataSharedID& key);
    int runLateDuplicates();
    bool hasDuplicatesWaitingFor(const ModelDataSharedID& key) const;
    void handOutInstance(std::map<ModelDataSharedID, Entry>::iterator entry, Request& request);
    void releaseModelDataSharedID_impl(const ModelDataSharedID& id);
    void abandonPendingLoads();
    void releaseFinishedAbandonedLoads();
    // Releases what a load whose thread has finished holds; false while it is still parsing.
    static bool releaseIfFinished(PendingLoad& load);
    void shutdown_impl(bool quiet);
    // Deletes the master and the mesh data of its meshes, which only the master owns.
    static void destroyMaster(ModelDataShared* master);

    bool shutDown = false;
    std::map<ModelDataSharedID, Entry> masters;
    std::vector<std::shared_ptr<PendingLoad>> pendingLoads;
    std::mutex pendingLoadsMutex;
    // The first loads the pump is completing now: a callable run among them may withdraw a request.
    std::vector<std::shared_ptr<PendingLoad>> completing;
    std::vector<WaitingDuplicate> waitingDuplicates;
    // Loads of this or an earlier run abandoned at a shutdown while their threads still parsed them.
    std::vector<std::shared_ptr<PendingLoad>> abandonedLoads;
    std::map<GeometryBufferArena::AttributeSet, std::shared_ptr<GeometryBufferArena>> geometryArenas;
};

} // namespace Kelm
