#version 330 core
// Normal lines in yellow, as the fixed-function path draws them.

out vec4 FragColor;

void main()
{
    FragColor = vec4(1.0, 1.0, 0.0, 1.0);
}
