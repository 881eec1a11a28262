#version 330 core
// Lit, textured default: eye-space position and normal, transformed texture coordinates, and the
// ambient and diffuse light, worked out per vertex as the fixed-function path does; a fragment
// program adds only what cannot be interpolated (highlights, shadows).

layout(location = 0) in vec3 VertexPosition;
layout(location = 1) in vec3 VertexNormal;
layout(location = 2) in vec2 VertexTexCoord;
layout(location = 3) in vec4 VertexColor;

// The engine's uniform blocks, std140: camera at binding 0, lights at binding 1.
layout(std140) uniform CameraTransforms
{
    mat4 View;       // 0
    mat4 Projection; // 64
    mat4 ShadowMtx;  // 128
    int ShadowMode;  // 192
};
layout(std140) uniform LightInfo
{
    vec4 LightPositionEye[8]; // 0: w 1 a point light, w 0 the direction towards a distant one
    vec4 LightColor[8];       // 128
    vec4 GlobalAmbient;       // 256
    int NumLights;            // 272
};

uniform mat4 ModelMat;
uniform mat4 NormalMat;
uniform mat4 TexMat0;
uniform mat4 MVPMat;

struct MaterialInfo
{
    vec4 Ka;
    vec4 Kd;
    vec4 Ks;
    float SpecularCoeff;
};
uniform MaterialInfo Material;

out vec3 eyePosition;
out vec3 eyeNormal;
out vec2 texCoord;
out vec4 vertexColor;
out vec4 shadowCoord;
out vec3 ambientAndDiffuse;

// The engine compiles this file for the number of lights in the block: a loop of known length
// unrolls and reads each light at a fixed place, where a software rasteriser reads a light picked by
// a counter lane by lane and runs the loop once more with every lane off.
#ifndef LIGHT_COUNT
#define LIGHT_COUNT min(NumLights, 8)
#endif

// Ambient plus every light's diffuse part.
vec3 ambientAndDiffuseAt(vec3 position, vec3 normal)
{
    vec3 n = normalize(normal);
    vec3 diffuse = vec3(0.0);
    for (int i = 0; i < LIGHT_COUNT; ++i)
    {
        vec4 light = LightPositionEye[i];
        vec3 toLight = light.w == 0.0 ? light.xyz : light.xyz - position;
        if (dot(toLight, toLight) == 0.0)
            continue;
        diffuse += LightColor[i].rgb * max(dot(n, normalize(toLight)), 0.0);
    }
    return GlobalAmbient.rgb * Material.Ka.rgb + diffuse * Material.Kd.rgb;
}

void main()
{
    vec4 world = ModelMat * vec4(VertexPosition, 1.0);
    eyePosition = (View * world).xyz;
    // The normal matrix is the camera's view times the model's orientation: eye space already.
    eyeNormal = mat3(NormalMat) * VertexNormal;
    texCoord = (TexMat0 * vec4(VertexTexCoord, 0.0, 1.0)).xy;
    vertexColor = VertexColor;
    shadowCoord = ShadowMtx * world;
    ambientAndDiffuse = ambientAndDiffuseAt(eyePosition, eyeNormal);
    gl_Position = MVPMat * vec4(VertexPosition, 1.0);
}
