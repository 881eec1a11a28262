#version 330 core
// Sky box: the cube around the camera, textured from one horizontal strip of six faces.

layout(location = 0) in vec3 VertexPosition;
layout(location = 2) in vec2 VertexTexCoord;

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

out vec2 texCoord;

void main()
{
    texCoord = VertexTexCoord;
    gl_Position = Projection * View * ModelMat * vec4(VertexPosition, 1.0);
}
