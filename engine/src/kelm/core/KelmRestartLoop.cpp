#include "core/KelmRestartLoop.h"

#include "core/GLView.h"
#include "core/UnfinishedWork.h"

#include <iostream>
#include <memory>

namespace Kelm
{

int runViewsUntilShutdown(const std::vector<std::string>& args, const GLViewFactory& newView)
{
    int result = 0;
    do
    {
        std::unique_ptr<GLView> view(newView(args));
        result = view->runMainLoop();
    } while (result != 0);
    std::cout << "Exited Kelm Normally..." << std::endl;
    constexpr int status = 0;
    // Static destructors would wait for work that cannot stop, or free what it still uses.
    UnfinishedWork::exitAtOnceIfAnyInFlight(status);
    return status;
}

} // namespace Kelm
