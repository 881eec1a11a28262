#version 330 core
// Bump mapping with diffuse, normal and specular maps (texture units 0, 1 and 2).

in vec3 eyePosition;
in vec2 texCoord;
in mat3 tangentToEye;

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

uniform sampler2D diffuseTexture;
uniform sampler2D normalTexture;
uniform sampler2D specularTexture;

out vec4 FragColor;

void main()
{
    vec4 diffuseMap = texture(diffuseTexture, texCoord);
    vec3 n = normalize(tangentToEye * (texture(normalTexture, texCoord).rgb * 2.0 - 1.0));
    vec3 specularMap = texture(specularTexture, texCoord).rgb;
    vec3 toEye = normalize(-eyePosition);
    vec3 color = GlobalAmbient.rgb * diffuseMap.rgb;
    for (int i = 0; i < NumLights && i < 8; ++i)
    {
        vec4 light = LightPositionEye[i];
        vec3 toLight = light.w == 0.0 ? light.xyz : light.xyz - eyePosition;
        if (dot(toLight, toLight) == 0.0)
            continue;
        toLight = normalize(toLight);
        float facing = max(dot(n, toLight), 0.0);
        color += LightColor[i].rgb * diffuseMap.rgb * facing;
        if (facing > 0.0)
            color += LightColor[i].rgb * specularMap * pow(max(dot(reflect(-toLight, n), toEye), 0.0), 32.0);
    }
    FragColor = vec4(color, diffuseMap.a);
}
