/*
 * Keeps one process-wide pointer to the application's view, set by init and read by getGLView. A
 * null pointer at either step prints an error naming the calling line and ends the program.
 */
#include "core/ManagerGLView.h"

#include "core/KelmUtils.h"

#include <fmt/core.h>

#include <cstdio>
#include <cstdlib>

namespace Kelm
{

ManagerGLView::ManagerGLView() { fmt::print("ManagerGLView::ManagerGLView()...\n"); }

ManagerGLView& ManagerGLView::get()
{
    // Built on the first call only, which prints the constructor line once per process.
    static ManagerGLView instance;
    return instance;
}

void ManagerGLView::init(GLView* view, const std::source_location& caller)
{
    auto& self = get();
    if (view == nullptr)
    {
        fmt::print("ERROR: {:s}: ManagerGLView::init()...\nUser must pass a valid GLView* into this manager\n"
                   "Press ENTER to exit...\n",
                   sourceLocationToString(caller));
        // Flushed before the abort, because abort does not flush stdio and the message could
        // otherwise be lost.
        std::fflush(stdout);
        std::abort();
    }
    self.glView = view;
}

GLView* ManagerGLView::getGLView(const std::source_location& caller)
{
    GLView* view = get().glView;
    if (view == nullptr)
        abortOnMissingView(caller);
    return view;
}

void ManagerGLView::abortOnMissingView(const std::source_location& caller)
{
    fmt::print("ERROR: {:s}: ManagerGLView::glView is nullptr! Not initialized yet!\n",
               sourceLocationToString(caller));
    std::fflush(stdout);
    std::abort();
}

} // namespace Kelm
