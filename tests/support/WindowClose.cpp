/*
 * Finds the windows of a process by walking the X window tree down from the root, and sends each
 * one found a close request. CloseWindowsOf opens its own display connection for the call,
 * closeBelow walks the tree and sends, and ownedBy decides by the process id stored on a window.
 */
#include "support/WindowClose.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace tw::test {
namespace {

bool ownedBy(Display* display, Window window, Atom pidAtom, pid_t pid) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    bool owned = false;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) ==
            Success &&
        data) {
        // Xlib delivers 32-bit property items as longs, which take eight bytes on 64-bit Linux, so
        // the value is read as an unsigned long.
        owned = format == 32 && items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
        XFree(data);
    }
    return owned;
}

// The root's children are depth 0 and the walk ends at depth 3, four levels down. The children of
// a matching window are not visited, so one window is not asked twice.
int closeBelow(Display* display, Window parent, Atom pidAtom, pid_t pid, int depth) {
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
    int closed = 0;
    for (unsigned int i = 0; i < count; ++i) {
        if (ownedBy(display, children[i], pidAtom, pid)) {
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = children[i];
            event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
            event.xclient.format = 32;
            event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
            event.xclient.data.l[1] = CurrentTime;
            if (XSendEvent(display, children[i], False, NoEventMask, &event)) ++closed;
        } else if (depth < 3) {
            // Under a window manager the client window sits inside its frame.
            closed += closeBelow(display, children[i], pidAtom, pid, depth + 1);
        }
    }
    if (children) XFree(children);
    return closed;
}

} // namespace

int CloseWindowsOf(pid_t pid) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 0;
    // True means do not create the atom: if it does not exist, no window can carry the property
    // and the walk is skipped.
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    const int closed = pidAtom ? closeBelow(display, DefaultRootWindow(display), pidAtom, pid, 0) : 0;
    XFlush(display);
    XCloseDisplay(display);
    return closed;
}

} // namespace tw::test
