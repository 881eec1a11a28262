#version 330 core
// Bump mapping with diffuse, normal and specular maps. The program has no model matrix of its own:
// vertices are taken in world coordinates through the camera block.

layout(location = 0) in vec3 VertexPosition;
layout(location = 1) in vec3 VertexNormal;
layout(location = 2) in vec2 VertexTexCoord;
layout(location = 4) in vec3 tangent;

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

out vec3 eyePosition;
out vec2 texCoord;
out mat3 tangentToEye;

void main()
{
    vec4 eye = View * vec4(VertexPosition, 1.0);
    vec3 n = normalize(mat3(View) * VertexNormal);
    vec3 t = mat3(View) * tangent;
    t = normalize(t - n * dot(n, t));
    tangentToEye = mat3(t, cross(n, t), n);
    eyePosition = eye.xyz;
    texCoord = VertexTexCoord;
    gl_Position = Projection * eye;
}
