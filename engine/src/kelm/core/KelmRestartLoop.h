#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Kelm
{

class GLView;

using GLViewFactory = std::function<GLView*(const std::vector<std::string>& args)>;

// The program's life: create a view, run its main loop, delete it, and again while the loop asks
// for a restart. Prints "Exited Kelm Normally..." at the end and returns 0; with work that cannot be
// interrupted still running (UnfinishedWork) it ends the process there with 0 instead of returning.
int runViewsUntilShutdown(const std::vector<std::string>& args, const GLViewFactory& newView);

} // namespace Kelm
