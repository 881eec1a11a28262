#version 330 core
// Lit default: the texture times the lit material, plus the highlights.

in vec3 eyePosition;
in vec3 eyeNormal;
in vec2 texCoord;
in vec4 vertexColor;
in vec4 shadowCoord;
in vec3 ambientAndDiffuse;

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
uniform sampler2D ShadowMap;

out vec4 FragColor;

struct MaterialInfo
{
    vec4 Ka;
    vec4 Kd;
    vec4 Ks;
    float SpecularCoeff;
};
uniform MaterialInfo Material;

// The engine compiles this file for the number of lights in the block, and without the shadow lookup
// while no shadow map is in use: a software rasteriser runs a loop of unknown length with a counter
// per lane, and the lookup in full on every pixel.
#ifndef LIGHT_COUNT
#define LIGHT_COUNT min(NumLights, 8)
#endif

// Every light's highlight on this pixel. The reflection's cosine comes from dot products of the
// vectors as interpolated, with one inverse square root for their lengths, where normalising each
// costs a software rasteriser three square roots and three divisions per pixel:
// reflect(-l, n) . e = 2 (n . l)(n . e) - l . e for unit n, l and e.
vec3 highlights()
{
    vec3 toEye = -eyePosition;
    float normalNormal = dot(eyeNormal, eyeNormal);
    float normalEye = dot(eyeNormal, toEye);
    float eyeEye = dot(toEye, toEye);
    vec3 specular = vec3(0.0);
    for (int i = 0; i < LIGHT_COUNT; ++i)
    {
        vec4 light = LightPositionEye[i];
        vec3 toLight = light.w == 0.0 ? light.xyz : light.xyz - eyePosition;
        float lightLight = dot(toLight, toLight);
        float normalLight = dot(eyeNormal, toLight);
        if (lightLight == 0.0 || normalLight <= 0.0)
            continue;
        float cosine = (2.0 * normalLight * normalEye / normalNormal - dot(toLight, toEye)) *
                       inversesqrt(lightLight * eyeEye);
        specular += LightColor[i].rgb * Material.Ks.rgb * pow(max(cosine, 0.0), Material.SpecularCoeff);
    }
    return specular;
}

// 1 where the shadow map sees this point, 0.5 behind an occluder; 1 while shadows are off.
float shadowFactor()
{
#ifdef NO_SHADOW_MAP
    return 1.0;
#else
    if (ShadowMode == 0 || shadowCoord.w <= 0.0)
        return 1.0;
    vec3 p = shadowCoord.xyz / shadowCoord.w;
    return p.z - 0.005 <= texture(ShadowMap, p.xy).r ? 1.0 : 0.5;
#endif
}

void main()
{
    vec4 texel = texture(TexUnit0, texCoord);
    vec3 color = texel.rgb * ambientAndDiffuse + highlights();
    FragColor = vec4(color * shadowFactor(), texel.a * Material.Kd.a);
}
