#pragma once

#include <source_location>

namespace Kelm
{

class GLView;

// Process-wide, non-owning holder of the current view; main owns the view.
class ManagerGLView
{
public:
    static void init(GLView* view, const std::source_location& caller = std::source_location::current());
    static GLView* getGLView(const std::source_location& caller = std::source_location::current());

    // The application's view type, without a run-time type test.
    template <typename T> static T* getGLViewT(const std::source_location& caller = std::source_location::current())
    {
        T* view = static_cast<T*>(getGLView(caller));
        if (view == nullptr)
            abortOnMissingView(caller);
        return view;
    }

private:
    ManagerGLView();
    static ManagerGLView& get();
    [[noreturn]] static void abortOnMissingView(const std::source_location& caller);

    GLView* glView = nullptr;
};

} // namespace Kelm
