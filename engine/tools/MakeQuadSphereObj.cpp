// Writes a sphere of quads with texture coordinates and normals as a Wavefront OBJ, as a modeller
// exports one: a cube of side x side quads per face pushed out onto the unit sphere, positions
// shared along the cube's edges, smooth normals (one per position), each cube face's texture
// coordinates on its own square of a 3 x 2 atlas, and a material library naming a texture.
// The input of obj_import_bench with texture coordinates and normals.
// Usage: kelm_make_quad_sphere_obj <output.obj> <triangles>   (at least the given number)

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{

using Int3 = std::array<long, 3>;

// A cube face: its outward axis and the two axes its quads run along, counter-clockwise seen
// from outside (along x cross along y is the outward axis).
struct CubeFace
{
    int axis;
    bool positive;
    int alongX, alongY;
};

constexpr std::array<CubeFace, 6> kFaces{{{0, true, 1, 2},
                                          {0, false, 2, 1},
                                          {1, true, 2, 0},
                                          {1, false, 0, 2},
                                          {2, true, 0, 1},
                                          {2, false, 1, 0}}};

Int3 latticePoint(const CubeFace& face, long side, long a, long b)
{
    Int3 point{};
    point[face.axis] = face.positive ? side : 0;
    point[face.alongX] = a;
    point[face.alongY] = b;
    return point;
}

bool writeMaterialLibrary(const std::filesystem::path& path)
{
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr)
        return false;
    std::fprintf(out, "# one material\nnewmtl Surface\nNs 250.000000\nKa 1.000000 1.000000 1.000000\n"
                      "Kd 0.800000 0.800000 0.800000\nKs 0.500000 0.500000 0.500000\nNi 1.450000\nd 1.000000\n"
                      "illum 2\nmap_Kd sphere_atlas.png\n");
    return std::fclose(out) == 0;
}

bool writeSphere(const std::filesystem::path& path, const std::string& library, long side)
{
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr)
        return false;
    std::fprintf(out, "# quad sphere, %ld x %ld quads on each cube face\nmtllib %s\no Sphere\n", side, side,
                 library.c_str());
    // Positions, numbered as first met face by face; a lattice point on a cube edge is met once.
    std::unordered_map<long, long> numberOf;
    std::vector<Int3> positions;
    const auto key = [side](const Int3& p) { return (p[0] * (side + 1) + p[1]) * (side + 1) + p[2]; };
    for (const CubeFace& face : kFaces)
        for (long b = 0; b <= side; ++b)
            for (long a = 0; a <= side; ++a)
            {
                const Int3 p = latticePoint(face, side, a, b);
                if (numberOf.try_emplace(key(p), static_cast<long>(positions.size()) + 1).second)
                    positions.push_back(p);
            }
    std::vector<std::array<double, 3>> unit;
    unit.reserve(positions.size());
    for (const Int3& p : positions)
    {
        std::array<double, 3> d{};
        for (int i = 0; i < 3; ++i)
            d[i] = 2.0 * static_cast<double>(p[i]) / static_cast<double>(side) - 1.0;
        const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        unit.push_back({d[0] / length, d[1] / length, d[2] / length});
    }
    for (const auto& p : unit)
        std::fprintf(out, "v %.6f %.6f %.6f\n", p[0], p[1], p[2]);
    for (std::size_t f = 0; f < kFaces.size(); ++f)
        for (long b = 0; b <= side; ++b)
            for (long a = 0; a <= side; ++a)
                std::fprintf(out, "vt %.6f %.6f\n",
                             (static_cast<double>(f % 3) + static_cast<double>(a) / static_cast<double>(side)) / 3.0,
                             (static_cast<double>(f / 3) + static_cast<double>(b) / static_cast<double>(side)) / 2.0);
    for (const auto& p : unit)
        std::fprintf(out, "vn %.4f %.4f %.4f\n", p[0], p[1], p[2]);
    std::fprintf(out, "usemtl Surface\ns 1\n");
    for (std::size_t f = 0; f < kFaces.size(); ++f)
        for (long b = 0; b < side; ++b)
            for (long a = 0; a < side; ++a)
            {
                std::fputc('f', out);
                for (const auto& [da, db] : {std::pair{0L, 0L}, {1L, 0L}, {1L, 1L}, {0L, 1L}})
                {
                    const long position = numberOf[key(latticePoint(kFaces[f], side, a + da, b + db))];
                    const long texCoord =
                        static_cast<long>(f) * (side + 1) * (side + 1) + (b + db) * (side + 1) + a + da + 1;
                    std::fprintf(out, " %ld/%ld/%ld", position, texCoord, position);
                }
                std::fputc('\n', out);
            }
    return std::fclose(out) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s <output.obj> <triangles>\n", argv[0]);
        return 2;
    }
    const long triangles = std::strtol(argv[2], nullptr, 10);
    if (triangles < 12)
    {
        std::fprintf(stderr, "at least 12 triangles\n");
        return 2;
    }
    // Six faces of side x side quads, two triangles each.
    const long side = static_cast<long>(std::ceil(std::sqrt(static_cast<double>(triangles) / 12.0)));
    const std::filesystem::path path = argv[1];
    std::filesystem::path library = path;
    library.replace_extension(".mtl");
    if (!writeMaterialLibrary(library) || !writeSphere(path, library.filename().string(), side))
    {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
