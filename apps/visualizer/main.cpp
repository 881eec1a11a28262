#include "GLViewVuTovk.h"
#include "KelmRestartLoop.h"

#include <SDL_main.h>

#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    const std::vector<std::string> args(argv, argv + argc);
    return Kelm::runViewsUntilShutdown(args, [](const std::vector<std::string>& a) -> Kelm::GLView* {
        return Kelm::GLViewVuTovk::New(a);
    });
}
