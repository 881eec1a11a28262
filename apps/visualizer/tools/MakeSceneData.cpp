// Writes the airport scene's generated images and VOR models.
// Usage: varlo_make_scene_data <shared data folder> <local data folder> (each with a trailing "/").
//
// Shared folder: models/RunwayBase.jpg (asphalt with a dashed centre line), images/pianokey.png
// (threshold stripes), images/arrow-up.jpg (the DXF reference marker).
// Local folder: images/lpdelement.jpg (the localizer element symbol on white, which its shader
// discards), images/rotationIndicator.png (the iteration markers' arrow),
// images/skyboxes/sky_cloudy3+6.jpg (six faces side by side: four sides, below, above),
// models/vorBase.3DS and models/vorAnt.3DS with their textures.

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{

struct Rgba
{
    unsigned char r, g, b, a;
};

struct Image
{
    int width;
    int height;
    std::vector<Rgba> pixels;

    Image(int w, int h, const std::function<Rgba(int, int)>& paint) : width(w), height(h)
    {
        pixels.reserve(static_cast<std::size_t>(w * h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels.push_back(paint(x, y));
    }
};

unsigned char byte(double v) { return static_cast<unsigned char>(std::clamp(v, 0.0, 255.0)); }

Rgba mix(const Rgba& a, const Rgba& b, double t)
{
    return {byte(a.r + (b.r - a.r) * t), byte(a.g + (b.g - a.g) * t), byte(a.b + (b.b - a.b) * t),
            byte(a.a + (b.a - a.a) * t)};
}

bool writeImage(const std::string& path, const Image& image)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (path.ends_with(".png"))
        return stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4) != 0;
    std::vector<unsigned char> rgb;
    rgb.reserve(image.pixels.size() * 3);
    for (const Rgba& p : image.pixels)
        rgb.insert(rgb.end(), {p.r, p.g, p.b});
    return stbi_write_jpg(path.c_str(), image.width, image.height, 3, rgb.data(), 92) != 0;
}

// Rows run from the top of the picture down.
Image runwaySurface()
{
    return Image(64, 64, [](int x, int y) {
        const bool centreLine = std::abs(x - 31.5) < 2 && y < 32;
        const double grain = ((x * 7 + y * 13) % 5) * 3.0;
        return centreLine ? Rgba{235, 235, 235, 255} : Rgba{byte(70 + grain), byte(70 + grain), byte(74 + grain), 255};
    });
}

Image pianoKeys()
{
    return Image(64, 64, [](int x, int) {
        return (x / 8) % 2 == 0 ? Rgba{245, 245, 245, 255} : Rgba{70, 70, 74, 255};
    });
}

// An arrow pointing up the picture.
Image arrowUp(const Rgba& ink, const Rgba& background)
{
    return Image(64, 64, [ink, background](int x, int y) {
        const double dx = std::abs(x - 31.5);
        const bool head = y >= 4 && y < 28 && dx < (y - 4) * 0.9;
        const bool shaft = y >= 28 && y < 60 && dx < 6;
        return head || shaft ? ink : background;
    });
}

// A dark dipole symbol: a bar across with a feed line down the middle.
Image localizerElement()
{
    return Image(64, 32, [](int x, int y) {
        const bool bar = y >= 6 && y < 12 && x >= 4 && x < 60;
        const bool feed = y >= 12 && y < 28 && std::abs(x - 31.5) < 3;
        return bar || feed ? Rgba{20, 40, 120, 255} : Rgba{255, 255, 255, 255};
    });
}

// Faces side by side, 64 pixels each: four sides, then below, then above.
Image cloudySky()
{
    constexpr int face = 64;
    const Rgba zenith{40, 90, 185, 255};
    const Rgba horizon{185, 210, 235, 255};
    const Rgba haze{150, 155, 150, 255};
    const auto cloud = [](int x, int y) {
        const double c = std::sin(x * 0.21) * std::sin(y * 0.37 + x * 0.05) + std::sin(x * 0.07 + 1.3);
        return std::clamp((c - 0.9) * 0.8, 0.0, 0.7);
    };
    return Image(6 * face, face, [&](int x, int y) {
        const int which = x / face;
        if (which == 4)
            return haze;
        if (which == 5)
            return mix(zenith, Rgba{255, 255, 255, 255}, cloud(x, y) * 0.5);
        // 0 at the top of a side face, 1 at its bottom; the horizon is at its middle.
        const double down = (y + 0.5) / face;
        if (down > 0.5)
            return mix(horizon, haze, (down - 0.5) * 2);
        const Rgba sky = mix(zenith, horizon, down * 2);
        return mix(sky, Rgba{250, 250, 250, 255}, cloud(x, y));
    });
}

Image metal(unsigned char r, unsigned char g, unsigned char b)
{
    return Image(16, 16, [=](int x, int y) {
        const double shade = 0.85 + 0.15 * std::sin(x * 0.8) * std::cos(y * 0.3);
        return Rgba{byte(r * shade), byte(g * shade), byte(b * shade), 255};
    });
}

// A 3DS file is a tree of chunks: a 16-bit id and a 32-bit length that counts the header.
class Chunk
{
public:
    explicit Chunk(std::uint16_t id) : id(id) {}

    Chunk& u16(std::uint16_t v) { return raw(&v, 2); }
    Chunk& u32(std::uint32_t v) { return raw(&v, 4); }
    Chunk& f32(float v) { return raw(&v, 4); }
    Chunk& bytes(std::initializer_list<unsigned char> v)
    {
        data.insert(data.end(), v.begin(), v.end());
        return *this;
    }
    Chunk& text(const std::string& s) { return raw(s.c_str(), s.size() + 1); }
    Chunk& child(const Chunk& c)
    {
        const std::vector<unsigned char> b = c.serialised();
        data.insert(data.end(), b.begin(), b.end());
        return *this;
    }

    std::vector<unsigned char> serialised() const
    {
        Chunk out(0);
        out.raw(&id, 2);
        const auto length = static_cast<std::uint32_t>(data.size() + 6);
        out.raw(&length, 4);
        out.data.insert(out.data.end(), data.begin(), data.end());
        return out.data;
    }

private:
    Chunk& raw(const void* p, std::size_t n)
    {
        const auto* b = static_cast<const unsigned char*>(p);
        data.insert(data.end(), b, b + n);
        return *this;
    }

    std::uint16_t id;
    std::vector<unsigned char> data;
};

struct Prism
{
    std::vector<std::array<float, 3>> points;
    std::vector<std::array<float, 2>> uvs;
    std::vector<std::array<std::uint16_t, 3>> faces;
};

// An upright prism of `sides` faces about the z axis, centred on the origin, its sides and caps
// facing outward (counter-clockwise seen from outside).
Prism prism(int sides, float radius, float height)
{
    Prism p;
    const float half = height / 2;
    constexpr double twoPi = 6.283185307179586;
    for (int i = 0; i <= sides; ++i)
    {
        const double a = twoPi * i / sides;
        const float x = radius * static_cast<float>(std::cos(a));
        const float y = radius * static_cast<float>(std::sin(a));
        const float u = static_cast<float>(i) / sides;
        p.points.push_back({x, y, -half});
        p.uvs.push_back({u, 0});
        p.points.push_back({x, y, half});
        p.uvs.push_back({u, 1});
    }
    for (int i = 0; i < sides; ++i)
    {
        const auto b = static_cast<std::uint16_t>(2 * i);
        p.faces.push_back({b, static_cast<std::uint16_t>(b + 2), static_cast<std::uint16_t>(b + 3)});
        p.faces.push_back({b, static_cast<std::uint16_t>(b + 3), static_cast<std::uint16_t>(b + 1)});
    }
    for (const float z : {-half, half})
    {
        const auto centre = static_cast<std::uint16_t>(p.points.size());
        p.points.push_back({0, 0, z});
        p.uvs.push_back({0.5f, 0.5f});
        for (int i = 0; i < sides; ++i)
        {
            const auto rim = static_cast<std::uint16_t>(2 * i + (z > 0 ? 1 : 0));
            const auto next = static_cast<std::uint16_t>(rim + 2);
            if (z > 0)
                p.faces.push_back({centre, rim, next});
            else
                p.faces.push_back({centre, next, rim});
        }
    }
    return p;
}

bool write3ds(const std::string& path, const std::string& name, const Prism& mesh, const std::string& texture,
              std::initializer_list<unsigned char> diffuse)
{
    const std::string material = name + "Metal";
    Chunk points(0x4110);
    points.u16(static_cast<std::uint16_t>(mesh.points.size()));
    for (const auto& q : mesh.points)
        points.f32(q[0]).f32(q[1]).f32(q[2]);
    Chunk uvs(0x4140);
    uvs.u16(static_cast<std::uint16_t>(mesh.uvs.size()));
    for (const auto& t : mesh.uvs)
        uvs.f32(t[0]).f32(t[1]);
    Chunk group(0x4130);
    group.text(material).u16(static_cast<std::uint16_t>(mesh.faces.size()));
    for (std::size_t i = 0; i < mesh.faces.size(); ++i)
        group.u16(static_cast<std::uint16_t>(i));
    Chunk faces(0x4120);
    faces.u16(static_cast<std::uint16_t>(mesh.faces.size()));
    for (const auto& f : mesh.faces)
        faces.u16(f[0]).u16(f[1]).u16(f[2]).u16(7);
    faces.child(group);

    const Chunk triangles = Chunk(0x4100).child(points).child(uvs).child(faces);
    const Chunk object = Chunk(0x4000).text(name).child(triangles);
    const Chunk materialEntry =
        Chunk(0xAFFF)
            .child(Chunk(0xA000).text(material))
            .child(Chunk(0xA020).child(Chunk(0x0011).bytes(diffuse)))
            .child(Chunk(0xA200).child(Chunk(0x0030).u16(100)).child(Chunk(0xA300).text(texture)));
    const Chunk editor = Chunk(0x3D3D).child(Chunk(0x3D3E).u32(3)).child(materialEntry).child(object);
    const Chunk main = Chunk(0x4D4D).child(Chunk(0x0002).u32(3)).child(editor);

    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    const std::vector<unsigned char> b = main.serialised();
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s <shared data folder/> <local data folder/>\n", argv[0]);
        return 2;
    }
    const std::string shared = argv[1];
    const std::string local = argv[2];
    bool ok = writeImage(shared + "models/RunwayBase.jpg", runwaySurface());
    ok = writeImage(shared + "images/pianokey.png", pianoKeys()) && ok;
    ok = writeImage(shared + "images/arrow-up.jpg", arrowUp({230, 40, 30, 255}, {255, 255, 255, 255})) && ok;
    ok = writeImage(local + "images/lpdelement.jpg", localizerElement()) && ok;
    ok = writeImage(local + "images/rotationIndicator.png", arrowUp({250, 210, 30, 255}, {0, 0, 0, 0})) && ok;
    ok = writeImage(local + "images/skyboxes/sky_cloudy3+6.jpg", cloudySky()) && ok;
    ok = writeImage(local + "models/vorBase.jpg", metal(150, 150, 155)) && ok;
    ok = writeImage(local + "models/vorAnt.jpg", metal(200, 200, 210)) && ok;
    // At a counterpoise of 50 the load scales make the base about 1 m across and 1 m high, and the
    // antenna 0.3 m across and 1 m high.
    ok = write3ds(local + "models/vorBase.3DS", "vorBase", prism(8, 66.5f, 17.72f), "vorBase.jpg", {150, 150, 155}) &&
         ok;
    ok = write3ds(local + "models/vorAnt.3DS", "vorAnt", prism(8, 20.0f, 8.985f), "vorAnt.jpg", {200, 200, 210}) && ok;
    return ok ? 0 : 1;
}
