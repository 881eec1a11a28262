#version 330 core
// The lit default without highlights and without the shadow lookup, for materials whose specular
// colour is black while no shadow map is in use: the texture times the light worked out per vertex.

in vec2 texCoord;
in vec3 ambientAndDiffuse;

uniform sampler2D TexUnit0;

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
    vec4 texel = texture(TexUnit0, texCoord);
    FragColor = vec4(texel.rgb * ambientAndDiffuse, texel.a * Material.Kd.a);
}
