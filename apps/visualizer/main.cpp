#include "core/KelmRestartLoop.h"
#include "messages/CatalogRegistrations.h"
#include "net/NetMsgRegistrationList.h"
#include "view/GLViewVuTovk.h"

#include <SDL_main.h>

#include <cstdio>
#include <string>
#include <vector>

// Every message class is known before main, whatever the link order.
static const bool netMsgClassesRegistered = (Kelm::registerNetMsgClasses(Kelm::catalogNetMsgRegistrations()), true);

int main(int argc, char* argv[])
{
    // The log is read live by people and by tests, also when it goes to a pipe or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    const std::vector<std::string> args(argv, argv + argc);
    return Kelm::runViewsUntilShutdown(args, [](const std::vector<std::string>& a) -> Kelm::GLView* {
        return Kelm::GLViewVuTovk::New(a);
    });
}
