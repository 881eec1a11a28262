// Times the engine's own OBJ reader against Assimp on one file, in one run: each in this process,
// and each as a whole process of its own that reads the file and ends (best of three, with the
// process's peak memory). Prints
//   own OBJ reader: V vertices, T triangles, M ms
//   Assimp importer: V vertices, T triangles, M ms
//   own OBJ reader as a process: M ms (C ms of CPU), peak memory P MB
//   Assimp importer as a process: M ms (C ms of CPU), peak memory P MB
//   speed-up: in process X, as whole processes X (of CPU time X); memory: own P % of Assimp's
// The own reader's time is the whole parse into model data; Assimp's is ReadFile with
// aiProcess_Triangulate | aiProcess_JoinIdenticalVertices. In this process both libraries are
// warmed up on a small file first and the file is read once beforehand, so neither pays for the
// disk or cold code; the whole processes pay for everything but the disk.
// Usage: obj_import_bench <file.obj>
//        obj_import_bench --only own|assimp <file.obj>   (one reader; what the whole processes run)

#include "core/ChildProcess.h"
#include "model/ModelDataShared.h"
#include "model/ModelMesh.h"
#include "model/ModelMeshDataShared.h"
#include "model/ModelMeshRenderDataGenerator.h"
#include "model/ModelParserOBJ.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

struct Count
{
    std::size_t vertices = 0;
    std::size_t triangles = 0;
    double milliseconds = 0;
};

// The engine talks on standard output as it works; the tool's own lines are all it prints.
class QuietStdout
{
public:
    QuietStdout() : saved(dup(STDOUT_FILENO))
    {
        std::fflush(stdout);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    ~QuietStdout() { restore(); }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;
    void restore()
    {
        if (saved < 0)
            return;
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);
        saved = -1;
    }

private:
    int saved;
};

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

Count ownReader(const std::string& path)
{
    Kelm::ModelParserOBJ parser(path, Kelm::Vector(1, 1, 1), Kelm::mstFLAT);
    const auto start = std::chrono::steady_clock::now();
    Kelm::ModelDataShared* data = parser.parse();
    Count count;
    count.milliseconds = millisecondsSince(start);
    if (data == nullptr)
        return count;
    for (Kelm::ModelMesh* mesh : data->getMeshes())
    {
        const Kelm::ModelMeshRenderDataGenerator& generator = *mesh->getMeshDataShared()->getGenerator();
        count.vertices += generator.vertices.size();
        count.triangles += generator.indices.size() / 3;
        delete mesh->getMeshDataShared();
    }
    delete data;
    return count;
}

Count assimp(const std::string& path)
{
    Assimp::Importer importer;
    const auto start = std::chrono::steady_clock::now();
    const aiScene* scene = importer.ReadFile(path, aiProcess_Triangulate | aiProcess_JoinIdenticalVertices);
    Count count;
    count.milliseconds = millisecondsSince(start);
    for (unsigned int m = 0; scene != nullptr && m < scene->mNumMeshes; ++m)
    {
        count.vertices += scene->mMeshes[m]->mNumVertices;
        count.triangles += scene->mMeshes[m]->mNumFaces;
    }
    return count;
}

void readOnce(const std::string& path)
{
    std::ifstream whole(path, std::ios::binary);
    (void)std::distance(std::istreambuf_iterator<char>(whole), std::istreambuf_iterator<char>());
}

void warmUp()
{
    const char* small = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    Assimp::Importer importer;
    (void)importer.ReadFileFromMemory(small, std::char_traits<char>::length(small),
                                      aiProcess_Triangulate | aiProcess_JoinIdenticalVertices, "obj");
}

// The process's peak resident memory in kilobytes (its own: a process spawned by a large one is
// charged that one's memory too in the usage its parent collects).
long peakKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

// One reader as the whole process: prints its counts and peak memory on the standard output it
// was given.
int runOnly(const std::string& reader, const std::string& path)
{
    Count count;
    {
        QuietStdout quiet;
        count = reader == "own" ? ownReader(path) : assimp(path);
    }
    std::printf("%zu %zu %ld\n", count.vertices, count.triangles, peakKilobytes());
    std::fflush(stdout);
    // What the engine's managers print as the process ends is not the tool's.
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    close(null);
    return count.triangles > 0 ? 0 : 1;
}

struct ProcessRun
{
    Count count;
    double cpuMilliseconds = 0;
    long peakKilobytes = 0;
    bool ran = false;
};

// Runs this tool with --only reader as a process of its own.
ProcessRun runProcess(const std::string& self, const std::string& reader, const std::string& path)
{
    const Kelm::ChildProcess::Result child = Kelm::ChildProcess::run({self, "--only", reader, path});
    ProcessRun run;
    run.count.milliseconds = child.wallMilliseconds;
    run.cpuMilliseconds = child.cpuMilliseconds;
    run.ran = child.succeeded && std::sscanf(child.output.c_str(), "%zu %zu %ld", &run.count.vertices,
                                             &run.count.triangles, &run.peakKilobytes) == 3;
    return run;
}

// The least disturbed of three runs.
ProcessRun bestProcess(const std::string& self, const std::string& reader, const std::string& path)
{
    ProcessRun best;
    for (int i = 0; i < 3; ++i)
    {
        const ProcessRun run = runProcess(self, reader, path);
        if (!run.ran)
            return run;
        if (!best.ran || run.count.milliseconds < best.count.milliseconds)
            best = run;
    }
    return best;
}

void printProcess(const char* name, const ProcessRun& run)
{
    std::printf("%s as a process: %.0f ms (%.0f ms of CPU), peak memory %.0f MB\n", name, run.count.milliseconds,
                run.cpuMilliseconds, static_cast<double>(run.peakKilobytes) / 1024.0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--only") == 0 &&
        (std::strcmp(argv[2], "own") == 0 || std::strcmp(argv[2], "assimp") == 0))
        return runOnly(argv[2], argv[3]);
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <file.obj>\n       %s --only own|assimp <file.obj>\n", argv[0], argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    readOnce(path);
    Count own, peer;
    {
        QuietStdout quiet;
        warmUp();
        own = ownReader(path);
        peer = assimp(path);
    }
    std::printf("own OBJ reader: %zu vertices, %zu triangles, %.0f ms\n", own.vertices, own.triangles,
                own.milliseconds);
    std::printf("Assimp importer: %zu vertices, %zu triangles, %.0f ms\n", peer.vertices, peer.triangles,
                peer.milliseconds);
    std::fflush(stdout);

    const std::string self = "/proc/self/exe";
    const ProcessRun ownProcess = bestProcess(self, "own", path);
    const ProcessRun peerProcess = bestProcess(self, "assimp", path);
    if (!ownProcess.ran || !peerProcess.ran || ownProcess.count.triangles != own.triangles ||
        peerProcess.count.triangles != peer.triangles)
    {
        std::fprintf(stderr, "a reader's process failed or read another mesh than in this process\n");
        return 1;
    }
    printProcess("own OBJ reader", ownProcess);
    printProcess("Assimp importer", peerProcess);
    std::printf("speed-up: in process %.2fx, as whole processes %.2fx (of CPU time %.2fx); memory: own %.0f %% of "
                "Assimp's\n",
                peer.milliseconds / own.milliseconds, peerProcess.count.milliseconds / ownProcess.count.milliseconds,
                peerProcess.cpuMilliseconds / ownProcess.cpuMilliseconds,
                100.0 * static_cast<double>(ownProcess.peakKilobytes) / static_cast<double>(peerProcess.peakKilobytes));
    std::fflush(stdout);
    // What the engine's managers print as the process ends is not the tool's.
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    close(null);
    return own.triangles > 0 && peer.triangles > 0 ? 0 : 1;
}
