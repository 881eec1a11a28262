#pragma once

// Asks a program's window to close the way a window manager's close button does, for tests under an
// X server without a window manager.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sys/types.h>

namespace Kelm::test
{

// The top-level window whose _NET_WM_PID is pid, or 0.
inline Window windowOfProcess(Display* display, Window under, Atom pidProperty, pid_t pid)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* value = nullptr;
    if (XGetWindowProperty(display, under, pidProperty, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &value) == Success &&
        value != nullptr)
    {
        const bool match = format == 32 && count == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(value)) == pid;
        XFree(value);
        if (match)
            return under;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int childCount = 0;
    if (XQueryTree(display, under, &root, &parent, &children, &childCount) == 0)
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < childCount && found == 0; ++i)
        found = windowOfProcess(display, children[i], pidProperty, pid);
    if (children != nullptr)
        XFree(children);
    return found;
}

// Sends WM_DELETE_WINDOW to the window of the process; false when it has none on the display.
inline bool askWindowOfProcessToClose(pid_t pid)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    const Window window =
        windowOfProcess(display, DefaultRootWindow(display), XInternAtom(display, "_NET_WM_PID", False), pid);
    if (window != 0)
    {
        XEvent close{};
        close.xclient.type = ClientMessage;
        close.xclient.window = window;
        close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        close.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &close);
        XFlush(display);
    }
    XCloseDisplay(display);
    return window != 0;
}

} // namespace Kelm::test
