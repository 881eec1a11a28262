#version 330 core
// Split stereo: the eye's picture as drawn, unlit.

in vec2 texCoord;

uniform sampler2D TexUnit0;

out vec4 FragColor;

void main()
{
    FragColor = texture(TexUnit0, texCoord);
}
