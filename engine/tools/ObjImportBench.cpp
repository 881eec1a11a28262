// Times the engine's own OBJ reader against Assimp on one file, in one run, and prints exactly
//   own OBJ reader: V vertices, T triangles, M ms
//   Assimp importer: V vertices, T triangles, M ms
// The own reader's time is the whole parse into model data; Assimp's is ReadFile with
// aiProcess_Triangulate | aiProcess_JoinIdenticalVertices. Both libraries are warmed up on a small
// file first and the file is read once beforehand, so neither pays for the disk or cold code.
// Usage: obj_import_bench <file.obj>

#include "model/ModelDataShared.h"
#include "model/ModelMesh.h"
#include "model/ModelMeshDataShared.h"
#include "model/ModelMeshRenderDataGenerator.h"
#include "model/ModelParserOBJ.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace
{

struct Count
{
    std::size_t vertices = 0;
    std::size_t triangles = 0;
    double milliseconds = 0;
};

// The engine talks on standard output as it works; the tool's own two lines are all it prints.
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

void warmUp(const std::string& path)
{
    std::ifstream whole(path, std::ios::binary);
    (void)std::distance(std::istreambuf_iterator<char>(whole), std::istreambuf_iterator<char>());
    const char* small = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    Assimp::Importer importer;
    (void)importer.ReadFileFromMemory(small, std::char_traits<char>::length(small),
                                      aiProcess_Triangulate | aiProcess_JoinIdenticalVertices, "obj");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <file.obj>\n", argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    QuietStdout quiet;
    warmUp(path);
    const Count own = ownReader(path);
    const Count peer = assimp(path);
    quiet.restore();
    std::printf("own OBJ reader: %zu vertices, %zu triangles, %.0f ms\n", own.vertices, own.triangles, own.milliseconds);
    std::printf("Assimp importer: %zu vertices, %zu triangles, %.0f ms\n", peer.vertices, peer.triangles,
                peer.milliseconds);
    std::fflush(stdout);
    // What the engine's managers print as the process ends is not the tool's.
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    close(null);
    return own.triangles > 0 && peer.triangles > 0 ? 0 : 1;
}
