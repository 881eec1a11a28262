#version 330 core
// The lit per-vertex colour without highlights and without the shadow lookup, for materials whose
// specular colour is black while no shadow map is in use: the vertex colour times the light worked
// out per vertex.

in vec4 vertexColor;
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
    FragColor = vec4(vertexColor.rgb * ambientAndDiffuse, vertexColor.a * Material.Kd.a);
}
