#version 330 core
// The lit single colour without highlights and without the shadow lookup, for materials whose
// specular colour is black while no shadow map is in use: the light worked out per vertex.

in vec3 ambientAndDiffuse;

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
    FragColor = vec4(ambientAndDiffuse, Material.Kd.a);
}
