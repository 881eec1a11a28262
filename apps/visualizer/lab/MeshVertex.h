#pragma once

#include "lab/MeshColor.h"

// One vertex of a triangle mesh in client memory.
struct MeshVertex
{
    float x = 0, y = 0, z = 0;
    float nx = 0, ny = 0, nz = 0;
    MeshColor color{};
    float u = 0;
    float v = 0;

    MeshVertex() = default;
    MeshVertex(float px, float py, float pz, float normalX, float normalY, float normalZ, MeshColor c, float tu,
               float tv)
        : x(px), y(py), z(pz), nx(normalX), ny(normalY), nz(normalZ), color(c), u(tu), v(tv)
    {
    }

    // The vertex between a and b at t into c. The alpha byte of c is left as it was.
    static void Interpolate(const MeshVertex& a, const MeshVertex& b, MeshVertex& c, float t);
};
