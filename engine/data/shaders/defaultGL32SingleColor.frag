#version 330 core
// Lit single colour: the diffuse colour alone, without texture or vertex colours.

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

// Every light's highlight on this pixel.
vec3 highlights()
{
    vec3 n = normalize(eyeNormal);
    vec3 toEye = normalize(-eyePosition);
    vec3 specular = vec3(0.0);
    for (int i = 0; i < NumLights && i < 8; ++i)
    {
        vec4 light = LightPositionEye[i];
        vec3 toLight = light.w == 0.0 ? light.xyz : light.xyz - eyePosition;
        if (dot(toLight, toLight) == 0.0)
            continue;
        toLight = normalize(toLight);
        if (dot(n, toLight) > 0.0)
        {
            float highlight = max(dot(reflect(-toLight, n), toEye), 0.0);
            float strength = pow(highlight, Material.SpecularCoeff);
            specular += LightColor[i].rgb * Material.Ks.rgb * strength;
        }
    }
    return specular;
}

// 1 where the shadow map sees this point, 0.5 behind an occluder; 1 while shadows are off.
float shadowFactor()
{
    if (ShadowMode == 0 || shadowCoord.w <= 0.0)
        return 1.0;
    vec3 p = shadowCoord.xyz / shadowCoord.w;
    return p.z - 0.005 <= texture(ShadowMap, p.xy).r ? 1.0 : 0.5;
}

void main()
{
    vec3 color = ambientAndDiffuse + highlights();
    FragColor = vec4(color * shadowFactor(), Material.Kd.a);
}
