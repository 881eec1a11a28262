#version 330 core
// Normals display: each vertex with the tip of its unit normal, both in clip space.

layout(location = 0) in vec3 VertexPosition;
layout(location = 1) in vec3 VertexNormal;

uniform mat4 MVPMat;

out vec4 normalTip;

void main()
{
    gl_Position = MVPMat * vec4(VertexPosition, 1.0);
    normalTip = MVPMat * vec4(VertexPosition + normalize(VertexNormal), 1.0);
}
