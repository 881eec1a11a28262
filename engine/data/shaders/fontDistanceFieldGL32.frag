#version 330 core
// Distance-field text: the atlas holds 0.5 on a glyph's outline, more inside and less outside.
// Coverage ramps over about one screen pixel around the outline, so edges stay sharp at any scale.

in vec2 texCoord;
in vec4 vertexColor;

uniform sampler2D TexUnit0;
uniform sampler2D ShadowMap;
uniform vec4 FontColor;

struct MaterialInfo
{
    vec4 Ka;
    vec4 Kd;
    vec4 Ks;
    float SpecularCoeff;
};
uniform MaterialInfo Material;

out vec4 FragColor;

void main()
{
    float distance = texture(TexUnit0, texCoord).r;
    float width = max(fwidth(distance), 1.0e-4) * 0.7;
    float coverage = smoothstep(0.5 - width, 0.5 + width, distance);
    if (coverage <= 0.0)
        discard;
    FragColor = vec4(FontColor.rgb * Material.Ka.rgb, FontColor.a * coverage);
}
