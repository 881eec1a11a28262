#version 330 core
// One line per triangle: from its centre along its corners' mean normal.

layout(triangles) in;
layout(line_strip, max_vertices = 3) out;

in vec4 normalTip[];

void main()
{
    gl_Position = (gl_in[0].gl_Position + gl_in[1].gl_Position + gl_in[2].gl_Position) / 3.0;
    EmitVertex();
    gl_Position = (normalTip[0] + normalTip[1] + normalTip[2]) / 3.0;
    EmitVertex();
    EndPrimitive();
}
