#version 330 core
// Text quads: the glyph's texture coordinates through the texture matrix; text is not lit.

layout(location = 0) in vec3 VertexPosition;
layout(location = 1) in vec3 VertexNormal;
layout(location = 2) in vec2 VertexTexCoord;
layout(location = 3) in vec4 VertexColor;

uniform mat4 ModelMat;
uniform mat4 NormalMat;
uniform mat4 TexMat0;
uniform mat4 MVPMat;

out vec2 texCoord;
out vec4 vertexColor;

void main()
{
    texCoord = (TexMat0 * vec4(VertexTexCoord, 0.0, 1.0)).xy;
    vertexColor = VertexColor;
    gl_Position = MVPMat * vec4(VertexPosition, 1.0);
}
