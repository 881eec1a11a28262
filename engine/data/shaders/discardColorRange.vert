#version 330 core
// Textured, unlit: for pictures whose background colour the fragment stage drops.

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

uniform mat4 TexMat0;
uniform mat4 MVPMat;

out vec2 texCoord;

void main()
{
    texCoord = (TexMat0 * vec4(VertexTexCoord, 0.0, 1.0)).xy;
    gl_Position = MVPMat * vec4(VertexPosition, 1.0);
}
