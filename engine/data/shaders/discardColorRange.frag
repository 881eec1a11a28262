#version 330 core
// Drops every texel within epsilon of `color` on each channel (a picture's plain background) and
// draws the others as they are.

in vec2 texCoord;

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

uniform sampler2D TexUnit0;
uniform vec3 color;
uniform float epsilon;

out vec4 FragColor;

void main()
{
    vec4 texel = texture(TexUnit0, texCoord);
    if (all(lessThanEqual(abs(texel.rgb - color), vec3(epsilon))))
        discard;
    FragColor = texel;
}
