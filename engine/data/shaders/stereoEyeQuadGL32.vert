#version 330 core
// Split stereo: one eye's frame-buffer texture on its half of the window.

layout(location = 0) in vec3 VertexPosition;
layout(location = 2) in vec2 VertexTexCoord;

uniform mat4 MVPMat;

out vec2 texCoord;

void main()
{
    texCoord = VertexTexCoord;
    gl_Position = MVPMat * vec4(VertexPosition, 1.0);
}
