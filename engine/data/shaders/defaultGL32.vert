#version 330 core
// Lit, textured default: eye-space position and normal for the lights, transformed texture coordinates.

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

out vec3 eyePosition;
out vec3 eyeNormal;
out vec2 texCoord;
out vec4 vertexColor;
out vec4 shadowCoord;

void main()
{
    vec4 world = ModelMat * vec4(VertexPosition, 1.0);
    eyePosition = (View * world).xyz;
    eyeNormal = mat3(View) * mat3(NormalMat) * VertexNormal;
    texCoord = (TexMat0 * vec4(VertexTexCoord, 0.0, 1.0)).xy;
    vertexColor = VertexColor;
    shadowCoord = ShadowMtx * world;
    gl_Position = MVPMat * vec4(VertexPosition, 1.0);
}
